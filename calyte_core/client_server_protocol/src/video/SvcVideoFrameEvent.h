#pragma once

#include "MessageBody.h"
#include "SvcVideoFrameSerializer.h"

namespace client_server_protocol {

// A layered camera frame of m_senderUserId as one receiving session may have it (its leading
// layers only); m_svcVideoFrameEventId numbers the events sent to that session.
class SvcVideoFrameEvent : public NetworkMessageOf<SvcVideoFrameEvent>
{
public:
    SvcVideoFrameEvent() = default;
    SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId, const SvcVideoFrame& svcVideoFrame)
        : NetworkMessageOf(NotNull())
        , m_svcVideoFrameEventId(svcVideoFrameEventId)
        , m_senderUserId(senderUserId)
        , m_svcVideoFrame(svcVideoFrame)
    {
    }

    qint64 svcVideoFrameEventId() const { return m_svcVideoFrameEventId; }
    qint64 senderUserId() const { return m_senderUserId; }
    const SvcVideoFrame& svcVideoFrame() const { return m_svcVideoFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_svcVideoFrameEventId), CALYTE_ITEM(m_senderUserId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::SvcVideoFrameSerializer>, m_svcVideoFrame));
    }

private:
    qint64 m_svcVideoFrameEventId = 0;
    qint64 m_senderUserId = 0;
    SvcVideoFrame m_svcVideoFrame;
};

}  // namespace client_server_protocol
