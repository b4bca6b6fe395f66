#pragma once

#include "AttachmentPagesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The attachment pages of one room, computed in the request.
class AttachmentPagesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentPagesRequestHandler(const client_server_protocol::AttachmentPagesRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AttachmentPagesRequest m_request;
};

}  // namespace network_message_processor_impl
