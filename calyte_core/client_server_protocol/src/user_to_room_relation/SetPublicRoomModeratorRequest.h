/*
 * Carries a change of one user's moderator role in one room, and the plain response to it. The
 * wanted state travels as a flag, so one request type both grants and withdraws the role.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Gives a member of a public room the moderator role (true) or takes it.
class SetPublicRoomModeratorRequest : public RequestOf<SetPublicRoomModeratorRequest>
{
public:
    SetPublicRoomModeratorRequest() = default;
    // Room comes before user, the reverse of UserAndRoomRequestOf; both are qint64, so swapped
    // arguments still compile.
    SetPublicRoomModeratorRequest(int requestId, qint64 roomId, qint64 targetUserId, bool isModerator)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_targetUserId(targetUserId)
        , m_isModerator(isModerator)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 targetUserId() const { return m_targetUserId; }
    bool isModerator() const { return m_isModerator; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_targetUserId), CALYTE_ITEM(m_isModerator));
    }

private:
    qint64 m_roomId = 0;
    qint64 m_targetUserId = 0;
    bool m_isModerator = false;
};

class SetPublicRoomModeratorResponse : public SimpleResponseOf<SetPublicRoomModeratorResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
