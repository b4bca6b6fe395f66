/*
 * Carries one screen frame together with its room and its publisher. The constructor stores the
 * three values, and body() declares them as items without looking into the frame bytes.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A frame of m_screenPublisherUserId's shared screen, as he sent it, to the room's connections.
class ScreenVideoFrameEvent : public NetworkMessageOf<ScreenVideoFrameEvent>
{
public:
    ScreenVideoFrameEvent() = default;
    // QByteArray is implicitly shared, so storing the frame here does not copy its bytes.
    ScreenVideoFrameEvent(qint64 roomId, qint64 screenPublisherUserId, const QByteArray& screenVideoFrameData)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_screenPublisherUserId(screenPublisherUserId)
        , m_screenVideoFrameData(screenVideoFrameData)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }
    const QByteArray& screenVideoFrameData() const { return m_screenVideoFrameData; }

    static auto body()
    {
        // The frame is shown by its size, which keeps the video bytes out of the printed text.
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_screenPublisherUserId),
                           CALYTE_ITEM(m_screenVideoFrameData).shownBySize(".length()"));
    }

private:
    qint64 m_roomId = -1;
    qint64 m_screenPublisherUserId = -1;
    QByteArray m_screenVideoFrameData;
};

}  // namespace client_server_protocol
