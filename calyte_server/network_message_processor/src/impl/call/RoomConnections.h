#pragma once

#include "TcpConnectionList.h"

#include <QtGlobal>

class CalyteServer;
class UserSession;

namespace network_message_processor_impl {

// The connections of a room that a relayed message of a session goes to.
class RoomConnections
{
public:
    // One connection of every session of every member of the room, less those of the sending
    // session unless keepSendingSession (its echo).
    static TcpConnectionList of(CalyteServer* server, qint64 roomId, const UserSession* sendingSession,
                                bool keepSendingSession);
};

}  // namespace network_message_processor_impl
