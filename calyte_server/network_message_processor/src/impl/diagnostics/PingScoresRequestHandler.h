#pragma once

#include "PingScoresRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The ping score of every connected session of the users who share a room with the requester.
class PingScoresRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PingScoresRequestHandler(const client_server_protocol::PingScoresRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::PingScoresRequest m_request;
};

}  // namespace network_message_processor_impl
