#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Adds one user to several public rooms at once.
class AddUserToPublicRoomsRequest : public RequestOf<AddUserToPublicRoomsRequest, RequestText::WithoutRequestId>
{
public:
    AddUserToPublicRoomsRequest() = default;
    AddUserToPublicRoomsRequest(int requestId, qint64 userId, const FlatSet<qint64>& roomIds)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_roomIds(roomIds)
    {
    }

    // The user who is added, not the requester.
    qint64 userId() const { return m_userId; }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_roomIds)); }

private:
    qint64 m_userId = 0;
    FlatSet<qint64> m_roomIds;
};

}  // namespace client_server_protocol
