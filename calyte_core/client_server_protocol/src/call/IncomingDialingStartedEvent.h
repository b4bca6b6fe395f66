#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Rings a callee's session: m_callerUserId calls in the room.
class IncomingDialingStartedEvent : public NetworkMessageOf<IncomingDialingStartedEvent>
{
public:
    IncomingDialingStartedEvent() = default;
    IncomingDialingStartedEvent(qint64 roomId, qint64 callerUserId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_callerUserId(callerUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 callerUserId() const { return m_callerUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_callerUserId)); }

private:
    qint64 m_roomId = 0;
    qint64 m_callerUserId = 0;
};

}  // namespace client_server_protocol
