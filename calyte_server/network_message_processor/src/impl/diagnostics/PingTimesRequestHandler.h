#pragma once

#include "PingTimesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The latest round-trip times of every session, connected or not, of the users who share a room
// with the requester.
class PingTimesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit PingTimesRequestHandler(const client_server_protocol::PingTimesRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::PingTimesRequest m_request;
};

}  // namespace network_message_processor_impl
