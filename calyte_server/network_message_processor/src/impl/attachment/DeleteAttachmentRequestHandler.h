#pragma once

#include "DeleteAttachmentRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Deletes an attachment record. Its message goes with it when nothing is left of it (no other
// attachment, no text) and the requester may delete it; otherwise it shows as changed.
class DeleteAttachmentRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteAttachmentRequestHandler(const client_server_protocol::DeleteAttachmentRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::DeleteAttachmentRequest m_request;
};

}  // namespace network_message_processor_impl
