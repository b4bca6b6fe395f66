#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Nudges these users within a room; those who are no members of the room are passed over.
class SendNudgeRequest : public RequestOf<SendNudgeRequest>
{
public:
    SendNudgeRequest() = default;
    SendNudgeRequest(int requestId, qint64 roomId, const FlatSet<qint64>& userIds)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_userIds(userIds)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& userIds() const { return m_userIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_userIds)); }

private:
    qint64 m_roomId = 0;
    FlatSet<qint64> m_userIds;
};

class SendNudgeResponse : public SimpleResponseOf<SendNudgeResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
