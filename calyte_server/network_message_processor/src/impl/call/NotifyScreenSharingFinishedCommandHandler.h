#pragma once

#include "NotifyScreenSharingFinishedCommand.h"

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// The publisher stops sharing his screen in a room: the control rights he gave there are
// withdrawn and the room's connections are told (the sending session's only with its echo on).
class NotifyScreenSharingFinishedCommandHandler
{
public:
    static void handle(const client_server_protocol::NotifyScreenSharingFinishedCommand& command, CalyteServer* server, UserSession* session,
                       TcpConnection* connection);
};

}  // namespace network_message_processor_impl
