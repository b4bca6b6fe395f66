/*
 * Delivers one camera frame to a receiver together with the id of the user it came from.
 */
#pragma once

#include "MessageBody.h"
#include "VideoFrameSerializer.h"

namespace client_server_protocol {

// A plain camera frame of m_senderUserId, as he sent it.
class VideoFrameEvent : public NetworkMessageOf<VideoFrameEvent>
{
public:
    VideoFrameEvent() = default;
    VideoFrameEvent(qint64 senderUserId, const CalyteVideoFrame& videoFrame)
        : NetworkMessageOf(NotNull())
        , m_senderUserId(senderUserId)
        , m_videoFrame(videoFrame)
    {
    }

    qint64 senderUserId() const { return m_senderUserId; }
    const CalyteVideoFrame& videoFrame() const { return m_videoFrame; }

    static auto body()
    {
        // The frame goes through the same serializer as in TransmitVideoFrameRequest, so both
        // messages share one frame encoding; a change to it affects sending and receiving clients
        // alike.
        return declareBody(CALYTE_ITEM(m_senderUserId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::VideoFrameSerializer>, m_videoFrame));
    }

private:
    qint64 m_senderUserId = 0;
    CalyteVideoFrame m_videoFrame;
};

}  // namespace client_server_protocol
