#pragma once

#include "SvcVideoFrameEventConfirmationCommand.h"

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// A receiver confirms a layered frame to its own quality manager; nothing is sent.
class SvcVideoFrameEventConfirmationCommandHandler
{
public:
    static void handle(const client_server_protocol::SvcVideoFrameEventConfirmationCommand& command, CalyteServer* server, UserSession* session,
                       TcpConnection* connection);
};

}  // namespace network_message_processor_impl
