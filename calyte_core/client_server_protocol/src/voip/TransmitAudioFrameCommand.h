#pragma once

#include "AudioFrameSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol {

// One voice frame of the older form for every room the sender talks into. UDP only; not answered.
class TransmitAudioFrameCommand : public NetworkMessageOf<TransmitAudioFrameCommand>
{
public:
    TransmitAudioFrameCommand() = default;
    explicit TransmitAudioFrameCommand(const OldCalyteAudioFrame& audioFrame)
        : NetworkMessageOf(NotNull())
        , m_audioFrame(audioFrame)
    {
    }

    const OldCalyteAudioFrame& audioFrame() const { return m_audioFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::AudioFrameSerializer>, m_audioFrame));
    }

private:
    OldCalyteAudioFrame m_audioFrame;
};

}  // namespace client_server_protocol
