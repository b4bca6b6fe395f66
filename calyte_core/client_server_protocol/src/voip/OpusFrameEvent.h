#pragma once

#include "AudioFrameSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol {

// A voice frame from m_senderUserId, under the stream number the relay keeps for him and the
// command's room. UDP only.
class OpusFrameEvent : public NetworkMessageOf<OpusFrameEvent>
{
public:
    OpusFrameEvent() = default;
    OpusFrameEvent(qint64 senderUserId, int ssrc, const CalyteAudioFrame& audioFrame)
        : NetworkMessageOf(NotNull())
        , m_senderUserId(senderUserId)
        , m_ssrc(ssrc)
        , m_audioFrame(audioFrame)
    {
    }

    qint64 senderUserId() const { return m_senderUserId; }
    qint32 ssrc() const { return m_ssrc; }
    const CalyteAudioFrame& audioFrame() const { return m_audioFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_senderUserId), CALYTE_ITEM(m_ssrc),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::AudioFrameSerializer>, m_audioFrame));
    }

private:
    qint64 m_senderUserId = 0;
    qint32 m_ssrc = 0;
    CalyteAudioFrame m_audioFrame;
};

}  // namespace client_server_protocol
