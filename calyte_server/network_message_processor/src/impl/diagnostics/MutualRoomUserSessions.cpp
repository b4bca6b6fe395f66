/*
 * Chains two lookups: the relation engine gives the ids of users sharing a room, and the session
 * pool turns them into sessions.
 */
#include "MutualRoomUserSessions.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

QList<UserSession*> mutualRoomUserSessions(CalyteServer* server, qint64 userId)
{
    return server->userSessionPool()->userSessionsByUserIds(
        server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId));
}

}  // namespace network_message_processor_impl
