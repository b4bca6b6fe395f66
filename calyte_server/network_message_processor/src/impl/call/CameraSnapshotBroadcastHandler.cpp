/*
 * Checks that the snapshot names the session's own user, then forwards it unchanged to the users
 * found through mutual rooms.
 */
#include "CameraSnapshotBroadcastHandler.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "Engine.h"
#include "ServerErrorEvent.h"
#include "TcpConnection.h"
#include "UserSession.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void CameraSnapshotBroadcastHandler::handle(const CameraSnapshotBroadcast& broadcast, CalyteServer* server,
                                            UserSession* session, TcpConnection* connection)
{
    // The snapshot is passed on with the user id it carries, so without this check receivers would
    // see it under another user's id.
    if (session->userId() != broadcast.userId()) {
        // Only the sending connection gets the error, and nothing is forwarded.
        connection->sendToClient(ServerErrorEvent(QStringLiteral("session->userId() != broadcast.userId()")));
        return;
    }
    ConnectionSelector(server)
        .connectionsByUserIds(server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(broadcast.userId()))
        .sendToAll(broadcast);
}

}  // namespace network_message_processor_impl
