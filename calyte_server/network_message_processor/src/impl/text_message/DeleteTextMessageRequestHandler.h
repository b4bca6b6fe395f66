#pragma once

#include "DeleteTextMessageRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Deletes a message with its comments and attachments; an unknown id is answered without error too.
class DeleteTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteTextMessageRequestHandler(const client_server_protocol::DeleteTextMessageRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::DeleteTextMessageRequest m_request;
};

}  // namespace network_message_processor_impl
