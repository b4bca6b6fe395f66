#pragma once

#include "RenameAttachmentRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Gives an attachment a new file name, trimmed of white space.
class RenameAttachmentRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit RenameAttachmentRequestHandler(const client_server_protocol::RenameAttachmentRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::RenameAttachmentRequest m_request;
};

}  // namespace network_message_processor_impl
