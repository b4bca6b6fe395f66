#pragma once

#include "MessageBody.h"
#include "VideoFrameSerializer.h"

namespace client_server_protocol {

// One plain camera frame of the sender, forwarded unchanged to the receivers of his camera.
class TransmitVideoFrameRequest : public RequestOf<TransmitVideoFrameRequest>
{
public:
    TransmitVideoFrameRequest() = default;
    TransmitVideoFrameRequest(int requestId, const CalyteVideoFrame& videoFrame)
        : RequestOf(requestId)
        , m_videoFrame(videoFrame)
    {
    }

    const CalyteVideoFrame& videoFrame() const { return m_videoFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::VideoFrameSerializer>, m_videoFrame));
    }

private:
    CalyteVideoFrame m_videoFrame;
};

}  // namespace client_server_protocol
