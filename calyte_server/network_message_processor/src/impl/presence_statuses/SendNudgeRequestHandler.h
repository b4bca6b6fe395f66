#pragma once

#include "RequestHandler.h"
#include "SendNudgeRequest.h"

namespace network_message_processor_impl {

// Nudges the named members of a room: a NudgeEvent to each connection of each of them and a nudge
// push to each of their sessions with a device token, connected or not. Non-members are skipped.
class SendNudgeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SendNudgeRequestHandler(const client_server_protocol::SendNudgeRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SendNudgeRequest m_request;
};

}  // namespace network_message_processor_impl
