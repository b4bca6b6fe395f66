#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The body of the requests about one user's membership in one public room: user id, then room
// id. The request id is not part of the text.
template <typename Derived>
class UserAndRoomRequestOf : public RequestOf<Derived, RequestText::WithoutRequestId>
{
public:
    UserAndRoomRequestOf(int requestId, qint64 userId, qint64 roomId)
        : RequestOf<Derived, RequestText::WithoutRequestId>(requestId)
        , m_userId(userId)
        , m_roomId(roomId)
    {
    }

    // The user who is added or removed, not the requester.
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_roomId)); }

protected:
    using Self = UserAndRoomRequestOf;

    UserAndRoomRequestOf() = default;

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
};

}  // namespace client_server_protocol
