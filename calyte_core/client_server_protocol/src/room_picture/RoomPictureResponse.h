#pragma once

#include "MessageBody.h"
#include "RoomPicture.h"
#include "RoomPictureSerializer.h"

namespace client_server_protocol {

// A room's picture, or why it is not sent. No error item and no error form.
class RoomPictureResponse : public ResponseOf<RoomPictureResponse, ErrorItem::Absent>
{
public:
    enum Status : qint8 {
        StatusNotFound = 0,     // the room has no picture
        StatusNotModified = 1,  // the client's copy is current
        CreatedOrUpdated = 2,   // the picture is sent
    };

    RoomPictureResponse() = default;
    RoomPictureResponse(int requestId, Status status, qint64 roomId, const RoomPicture& roomPicture)
        : ResponseOf(requestId, ResponseError())
        , m_status(status)
        , m_roomId(roomId)
        , m_roomPicture(roomPicture)
    {
    }

    Status status() const { return m_status; }
    qint64 roomId() const { return m_roomId; }
    // Null unless the status is CreatedOrUpdated.
    const RoomPicture& roomPicture() const { return m_roomPicture; }

    // A number that is no status is logged and gives StatusNotModified.
    static Status castToStatus(qint8 statusValue);
    // A value that is no status is logged and shown as its number.
    static QString displayName(Status status);

    // The status prints by its display name.
    QString toString() const override;

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Enumeration<&castToStatus>, m_status).notPrinted(), CALYTE_ITEM(m_roomId),
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::RoomPictureSerializer>, m_roomPicture));
    }

private:
    Status m_status = StatusNotModified;
    qint64 m_roomId = -1;
    RoomPicture m_roomPicture;
};

}  // namespace client_server_protocol
