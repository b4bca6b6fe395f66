/*
 * Checks a typing notice against the session it came in on and relays it unchanged, storing
 * nothing.
 */
#include "TypingStateBroadcastHandler.h"

#include "RoomConnections.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void TypingStateBroadcastHandler::handle(const TypingStateBroadcast& broadcast, CalyteServer* server,
                                         UserSession* session, TcpConnection*)
{
    // The session is used untested, so it must not be null.
    if (session->userId() != broadcast.userId())
        return;
    RoomConnections::of(server, broadcast.roomId(), session, false).sendToAll(broadcast);
}

}  // namespace network_message_processor_impl
