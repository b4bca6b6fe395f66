#pragma once

#include "MessageBody.h"
#include "RoomPictureProperties.h"

namespace client_server_protocol {

// Sets a room's picture; empty image bytes remove it. Answered with a response of the user
// picture family.
class SetRoomPictureRequest : public RequestOf<SetRoomPictureRequest>
{
public:
    SetRoomPictureRequest() = default;
    SetRoomPictureRequest(int requestId, qint64 roomId, const QByteArray& roomPictureData)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_roomPictureData(roomPictureData)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const QByteArray& roomPictureData() const { return m_roomPictureData; }
    const RoomPictureProperties& roomPictureProperties() const { return m_roomPictureProperties; }

    // The properties item must be there; any bytes read as the empty record.
    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId).labelled("roomId()"),
                           CALYTE_ITEM(m_roomPictureData).labelled("roomPictureData()").shownBySize(),
                           CALYTE_ITEM(m_roomPictureProperties).labelled("roomPictureProperties()"));
    }

private:
    qint64 m_roomId = -1;
    QByteArray m_roomPictureData;
    RoomPictureProperties m_roomPictureProperties;
};

}  // namespace client_server_protocol
