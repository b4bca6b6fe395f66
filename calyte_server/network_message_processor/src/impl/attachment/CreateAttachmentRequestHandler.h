#pragma once

#include "CreateAttachmentRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Creates the record of a file about to be uploaded, on the named text message or, for the id -1,
// on the requester's last message in the room, and marks that message unread for the others.
// Failures answer a null attachment, never an error.
class CreateAttachmentRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit CreateAttachmentRequestHandler(const client_server_protocol::CreateAttachmentRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::CreateAttachmentRequest m_request;
};

}  // namespace network_message_processor_impl
