/*
 * Answers a request to add one user to several rooms, with an error item and the ids of the rooms
 * that took the user.
 */
#pragma once

#include "MessageBody.h"

#include <QList>

namespace client_server_protocol {

class AddUserToPublicRoomsResponse : public ResponseOf<AddUserToPublicRoomsResponse>
{
public:
    AddUserToPublicRoomsResponse() = default;
    // The error form: no rooms.
    AddUserToPublicRoomsResponse(int requestId, const ResponseError& error)
        : ResponseOf(requestId, error)
    {
    }
    // Error and list are independent here, so one response can report a failure together with the
    // rooms already joined.
    AddUserToPublicRoomsResponse(int requestId, const ResponseError& error, const QList<qint64>& userAddedToRoomIds)
        : ResponseOf(requestId, error)
        , m_userAddedToRoomIds(userAddedToRoomIds)
    {
    }

    // In the order the server added the user.
    const QList<qint64>& userAddedToRoomIds() const { return m_userAddedToRoomIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userAddedToRoomIds)); }

private:
    QList<qint64> m_userAddedToRoomIds;
};

}  // namespace client_server_protocol
