#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The callee accepted the call: to the caller, and to the callee's other connections, which stop
// ringing.
class CallAcceptedEvent : public NetworkMessageOf<CallAcceptedEvent>
{
public:
    CallAcceptedEvent() = default;
    CallAcceptedEvent(qint64 roomId, qint64 calleeUserId, qint64 callerUserId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_calleeUserId(calleeUserId)
        , m_callerUserId(callerUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 calleeUserId() const { return m_calleeUserId; }
    qint64 callerUserId() const { return m_callerUserId; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_calleeUserId), CALYTE_ITEM(m_callerUserId));
    }

private:
    qint64 m_roomId = 0;
    qint64 m_calleeUserId = 0;
    qint64 m_callerUserId = 0;
};

}  // namespace client_server_protocol
