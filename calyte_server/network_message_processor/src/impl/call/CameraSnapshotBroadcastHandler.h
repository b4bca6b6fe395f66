#pragma once

#include "CameraSnapshotBroadcast.h"

class CalyteServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl {

// A user's camera snapshot to every connection of the users he shares a room with, the sending
// one included; a snapshot naming another user is refused to the sender.
class CameraSnapshotBroadcastHandler
{
public:
    static void handle(const client_server_protocol::CameraSnapshotBroadcast& broadcast, CalyteServer* server, UserSession* session,
                       TcpConnection* connection);
};

}  // namespace network_message_processor_impl
