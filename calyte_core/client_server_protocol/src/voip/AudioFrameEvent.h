#pragma once

#include "AudioFrameSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol {

// A voice frame of the older form from m_senderUserId, under the stream number the relay keeps
// for him. UDP only.
class AudioFrameEvent : public NetworkMessageOf<AudioFrameEvent>
{
public:
    AudioFrameEvent() = default;
    AudioFrameEvent(qint64 senderUserId, int audioChannelId, const OldCalyteAudioFrame& audioFrame)
        : NetworkMessageOf(NotNull())
        , m_senderUserId(senderUserId)
        , m_audioChannelId(audioChannelId)
        , m_audioFrame(audioFrame)
    {
    }

    qint64 senderUserId() const { return m_senderUserId; }
    qint32 audioChannelId() const { return m_audioChannelId; }
    const OldCalyteAudioFrame& audioFrame() const { return m_audioFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_senderUserId), CALYTE_ITEM(m_audioChannelId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::AudioFrameSerializer>, m_audioFrame));
    }

private:
    qint64 m_senderUserId = 0;
    qint32 m_audioChannelId = 0;
    OldCalyteAudioFrame m_audioFrame;
};

}  // namespace client_server_protocol
