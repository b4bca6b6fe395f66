#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A callee accepts the call of m_callerUserId in the room.
class AcceptIncomingCallRequest : public RequestOf<AcceptIncomingCallRequest, RequestText::OfRequest>
{
public:
    AcceptIncomingCallRequest() = default;
    AcceptIncomingCallRequest(int requestId, qint64 roomId, qint64 callerUserId)
        : RequestOf(requestId)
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

class AcceptIncomingCallResponse : public SimpleResponseOf<AcceptIncomingCallResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
