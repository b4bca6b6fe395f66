#pragma once

#include "KeyFrameForScreenSharingRequiredRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// A viewer asks the publisher for a key frame: every connection of the publisher is told, not
// who asked.
class KeyFrameForScreenSharingRequiredRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit KeyFrameForScreenSharingRequiredRequestHandler(const client_server_protocol::KeyFrameForScreenSharingRequiredRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::KeyFrameForScreenSharingRequiredRequest m_request;
};

}  // namespace network_message_processor_impl
