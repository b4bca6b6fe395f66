/*
 * Tells a client that a call or its dialing is over, naming the room, who ended it, why, and whose
 * call it was.
 */
#pragma once

#include "CallEndReason.h"
#include "MessageBody.h"

namespace client_server_protocol {

// m_callEnderUserId ended the call of m_callerUserId, or the server reports a callee that
// cannot be rung.
class CallEndedEvent : public NetworkMessageOf<CallEndedEvent>
{
public:
    CallEndedEvent() = default;
    // Three of the parameters are qint64, so swapping the ender and the caller still compiles;
    // keep to this order.
    CallEndedEvent(qint64 roomId, qint64 callEnderUserId, CallEndReason callEndReason, qint64 callerUserId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_callEnderUserId(callEnderUserId)
        , m_callEndReason(callEndReason)
        , m_callerUserId(callerUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 callEnderUserId() const { return m_callEnderUserId; }
    CallEndReason callEndReason() const { return m_callEndReason; }
    qint64 callerUserId() const { return m_callerUserId; }

    static auto body()
    {
        // The reason stands before the caller here, whereas EndCallRequest puts the caller first.
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_callEnderUserId), CALYTE_ITEM(m_callEndReason),
                           CALYTE_ITEM(m_callerUserId));
    }

private:
    qint64 m_roomId = 0;
    qint64 m_callEnderUserId = 0;
    // Needs no initializer: CallEndReason's own default is Unknown.
    CallEndReason m_callEndReason;
    qint64 m_callerUserId = 0;
};

}  // namespace client_server_protocol
