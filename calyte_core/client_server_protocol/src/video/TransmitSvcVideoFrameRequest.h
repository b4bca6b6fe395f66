#pragma once

#include "MessageBody.h"
#include "SvcVideoFrameSerializer.h"

namespace client_server_protocol {

// One layered camera frame of the sender, for the receivers of his camera.
class TransmitSvcVideoFrameRequest : public RequestOf<TransmitSvcVideoFrameRequest>
{
public:
    TransmitSvcVideoFrameRequest() = default;
    TransmitSvcVideoFrameRequest(int requestId, const SvcVideoFrame& svcVideoFrame)
        : RequestOf(requestId)
        , m_svcVideoFrame(svcVideoFrame)
    {
    }

    const SvcVideoFrame& svcVideoFrame() const { return m_svcVideoFrame; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::SvcVideoFrameSerializer>, m_svcVideoFrame));
    }

private:
    SvcVideoFrame m_svcVideoFrame;
};

}  // namespace client_server_protocol
