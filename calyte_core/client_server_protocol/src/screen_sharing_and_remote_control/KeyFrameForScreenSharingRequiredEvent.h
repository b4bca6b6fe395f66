#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks the screen publisher for a key frame of his sharing in the room.
class KeyFrameForScreenSharingRequiredEvent : public NetworkMessageOf<KeyFrameForScreenSharingRequiredEvent>
{
public:
    KeyFrameForScreenSharingRequiredEvent() = default;
    explicit KeyFrameForScreenSharingRequiredEvent(qint64 roomId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
    {
    }

    qint64 roomId() const { return m_roomId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId)); }

private:
    qint64 m_roomId = -1;
};

}  // namespace client_server_protocol
