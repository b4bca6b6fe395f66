/*
 * Tells receivers which user's screen sharing ended in which room; both ids are set by the
 * constructor and declared as items in body().
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// m_screenPublisherUserId stopped sharing his screen in the room.
class ScreenSharingFinishedEvent : public NetworkMessageOf<ScreenSharingFinishedEvent>
{
public:
    ScreenSharingFinishedEvent() = default;
    ScreenSharingFinishedEvent(qint64 roomId, qint64 screenPublisherUserId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_screenPublisherUserId(screenPublisherUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_screenPublisherUserId)); }

private:
    // Both ids start at 0 here, while ScreenVideoFrameEvent starts them at -1, so one test for an
    // unset id does not fit both events.
    qint64 m_roomId = 0;
    qint64 m_screenPublisherUserId = 0;
};

}  // namespace client_server_protocol
