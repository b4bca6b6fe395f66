#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The request id alone: no error item and no error form.
class TransmitVideoFrameResponse : public ResponseOf<TransmitVideoFrameResponse, ErrorItem::Absent>
{
public:
    TransmitVideoFrameResponse() = default;
    explicit TransmitVideoFrameResponse(int requestId)
        : ResponseOf(requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
