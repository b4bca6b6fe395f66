#pragma once

#include "UpdateTextMessageRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Replaces a message's text and the properties its author edits; the stored reactions stay and the
// message becomes unread for everybody but the requester.
class UpdateTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UpdateTextMessageRequestHandler(const client_server_protocol::UpdateTextMessageRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UpdateTextMessageRequest m_request;
};

}  // namespace network_message_processor_impl
