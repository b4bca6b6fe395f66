#pragma once

#include "MoveAttachmentToAnotherTextMessageRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Moves an attachment into another text message; always answered without error.
class MoveAttachmentToAnotherTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit MoveAttachmentToAnotherTextMessageRequestHandler(
        const client_server_protocol::MoveAttachmentToAnotherTextMessageRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::MoveAttachmentToAnotherTextMessageRequest m_request;
};

}  // namespace network_message_processor_impl
