#pragma once

#include "AudioFrameSerializer.h"
#include "MessageBody.h"

namespace client_server_protocol {

// One voice frame for the room m_roomId, or for every room the sender talks into when it is -1.
// UDP only; not answered.
class TransmitOpusFrameCommand : public NetworkMessageOf<TransmitOpusFrameCommand>
{
public:
    TransmitOpusFrameCommand() = default;
    TransmitOpusFrameCommand(qint64 roomId, const CalyteAudioFrame& audioFrame)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_audioFrame(audioFrame)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const CalyteAudioFrame& audioFrame() const { return m_audioFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::AudioFrameSerializer>, m_audioFrame));
    }

private:
    qint64 m_roomId = -1;
    CalyteAudioFrame m_audioFrame;
};

}  // namespace client_server_protocol
