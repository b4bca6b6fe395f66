#pragma once

#include "AttachmentChunkRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// One chunk of an attachment's file, read by the attachment storage.
class AttachmentChunkRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentChunkRequestHandler(const client_server_protocol::AttachmentChunkRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AttachmentChunkRequest m_request;
};

}  // namespace network_message_processor_impl
