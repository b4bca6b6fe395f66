#pragma once

#include "TransmitSvcVideoFrameRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// One layered camera frame, to each receiver cut by that receiver's quality manager, which may
// drop it; answered with the server's time.
class TransmitSvcVideoFrameRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TransmitSvcVideoFrameRequestHandler(const client_server_protocol::TransmitSvcVideoFrameRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::TransmitSvcVideoFrameRequest m_request;
};

}  // namespace network_message_processor_impl
