#pragma once

#include "AttachmentFileInfoRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Whether the server holds a file for an attachment and how many bytes of it, to resume an upload.
class AttachmentFileInfoRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentFileInfoRequestHandler(const client_server_protocol::AttachmentFileInfoRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AttachmentFileInfoRequest m_request;
};

}  // namespace network_message_processor_impl
