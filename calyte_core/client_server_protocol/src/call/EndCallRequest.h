/*
 * Carries a party's wish to end a call, with the reason, and the plain response to it; the call is
 * identified by its room and caller together.
 */
#pragma once

#include "CallEndReason.h"
#include "MessageBody.h"

namespace client_server_protocol {

// Any party ends the call of m_callerUserId in the room; the reason is passed on as given.
class EndCallRequest : public RequestOf<EndCallRequest, RequestText::OfRequest>
{
public:
    EndCallRequest() = default;
    // No parameter names who ends the call, only whose call it is; both ids are qint64, so a swap
    // would compile.
    EndCallRequest(int requestId, qint64 roomId, qint64 callerUserId, CallEndReason callEndReason)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_callerUserId(callerUserId)
        , m_callEndReason(callEndReason)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 callerUserId() const { return m_callerUserId; }
    CallEndReason callEndReason() const { return m_callEndReason; }

    static auto body()
    {
        // Lists the items in the order of the constructor's parameters after the request id.
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_callerUserId), CALYTE_ITEM(m_callEndReason));
    }

private:
    qint64 m_roomId = 0;
    qint64 m_callerUserId = 0;
    // Unknown unless a reason is given.
    CallEndReason m_callEndReason;
};

class EndCallResponse : public SimpleResponseOf<EndCallResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
