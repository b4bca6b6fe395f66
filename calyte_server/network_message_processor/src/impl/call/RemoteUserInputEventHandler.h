#pragma once

#include "RemoteUserInputEvent.h"

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// Input of a controlling user to each session of the controlled user that let him control it
// in the room; input not sent by the controlling user himself goes nowhere.
class RemoteUserInputEventHandler
{
public:
    static void handle(const client_server_protocol::RemoteUserInputEvent& event, CalyteServer* server, UserSession* session,
                       TcpConnection* connection);
};

}  // namespace network_message_processor_impl
