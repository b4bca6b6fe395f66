#pragma once

#include "SetTextMessageUserReactionRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets, replaces or (the same text again) removes the requester's reaction to a message; who has
// read the message stays as it was.
class SetTextMessageUserReactionRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessageUserReactionRequestHandler(
        const client_server_protocol::SetTextMessageUserReactionRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetTextMessageUserReactionRequest m_request;
};

}  // namespace network_message_processor_impl
