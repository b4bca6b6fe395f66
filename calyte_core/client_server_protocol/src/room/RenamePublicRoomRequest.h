/*
 * Gives an existing public room a new name, sending the room id and the name together. Neither
 * value is checked here, and the response adds no fields, so it does not return the name.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

class RenamePublicRoomRequest : public RequestOf<RenamePublicRoomRequest, RequestText::WithoutRequestId>
{
public:
    RenamePublicRoomRequest() = default;
    RenamePublicRoomRequest(int requestId, qint64 roomId, const QString& roomName)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_roomName(roomName)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // The new name.
    const QString& roomName() const { return m_roomName; }

    // The order of the items is the wire order, so swapping them would break peers that still use
    // the old one.
    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_roomName)); }

private:
    qint64 m_roomId = 0;
    QString m_roomName;
};

class RenamePublicRoomResponse : public SimpleResponseOf<RenamePublicRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
