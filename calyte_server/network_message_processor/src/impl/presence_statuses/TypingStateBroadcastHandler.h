#pragma once

#include "TypingStateBroadcast.h"

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// A typing notice to the room's connections but those of the sending session; a notice naming
// another user than the sender is dropped.
class TypingStateBroadcastHandler
{
public:
    static void handle(const client_server_protocol::TypingStateBroadcast& broadcast, CalyteServer* server, UserSession* session,
                       TcpConnection* connection);
};

}  // namespace network_message_processor_impl
