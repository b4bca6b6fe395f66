#pragma once

#include "SendScreenVideoFrameRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// One frame of the requester's shared screen, to the room's connections (the sending session's
// only with its screen-sharing echo on).
class SendScreenVideoFrameRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SendScreenVideoFrameRequestHandler(const client_server_protocol::SendScreenVideoFrameRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SendScreenVideoFrameRequest m_request;
};

}  // namespace network_message_processor_impl
