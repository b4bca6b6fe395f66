#pragma once

#include "AttachmentIdToLastModifiedRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The last-modified times of a room's attachments in an id range, both ends included.
class AttachmentIdToLastModifiedRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentIdToLastModifiedRequestHandler(
        const client_server_protocol::AttachmentIdToLastModifiedRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AttachmentIdToLastModifiedRequest m_request;
};

}  // namespace network_message_processor_impl
