/*
 * Ends a screen share in two steps, both based on the sender's own session: its keeper withdraws
 * the room's control rights, then one event goes to the room's connections.
 */
#include "NotifyScreenSharingFinishedCommandHandler.h"

#include "RemoteControlAccessKeeper.h"
#include "RoomConnections.h"
#include "ScreenSharingFinishedEvent.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void NotifyScreenSharingFinishedCommandHandler::handle(const NotifyScreenSharingFinishedCommand& command,
                                                       CalyteServer* server, UserSession* session, TcpConnection*)
{
    session->remoteControlAccessKeeper()->disableRemoteControlForRoom(command.roomId());
    // The user id is taken from the session, since the command is only asked for the room.
    RoomConnections::of(server, command.roomId(), session,
                        session->userSessionDiagnosticSettings().isScreenSharingEchoEnabled())
        .sendToAll(ScreenSharingFinishedEvent(command.roomId(), session->userId()));
}

}  // namespace network_message_processor_impl
