#pragma once

#include "MessageBody.h"
#include "RoomPicture.h"
#include "RoomPictureSerializer.h"

namespace client_server_protocol {

// Sent to the members of a room when its picture was created, changed or deleted; a deletion
// carries a picture of that room with empty image bytes and both times 0.
class RoomPictureChangedEvent : public NetworkMessageOf<RoomPictureChangedEvent>
{
public:
    RoomPictureChangedEvent() = default;
    explicit RoomPictureChangedEvent(const RoomPicture& roomPicture)
        : NetworkMessageOf(NotNull())
        , m_roomPicture(roomPicture)
    {
    }

    const RoomPicture& roomPicture() const { return m_roomPicture; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::RoomPictureSerializer>, m_roomPicture));
    }

private:
    RoomPicture m_roomPicture;
};

}  // namespace client_server_protocol
