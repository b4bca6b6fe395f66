#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for a room's picture; the time is the last-modified time of the copy the client holds, so
// an unchanged picture is answered without its bytes.
class RoomPictureRequest : public RequestOf<RoomPictureRequest>
{
public:
    RoomPictureRequest() = default;
    RoomPictureRequest(int requestId, qint64 roomId, qint64 roomPictureLastModifiedUtcMillis)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_roomPictureLastModifiedUtcMillis(roomPictureLastModifiedUtcMillis)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 roomPictureLastModifiedUtcMillis() const { return m_roomPictureLastModifiedUtcMillis; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM(m_roomId).labelled("roomId()"),
            CALYTE_ITEM(m_roomPictureLastModifiedUtcMillis).labelled("roomPictureLastModifiedUtcMillis()"));
    }

private:
    qint64 m_roomId = -1;
    qint64 m_roomPictureLastModifiedUtcMillis = 0;
};

}  // namespace client_server_protocol
