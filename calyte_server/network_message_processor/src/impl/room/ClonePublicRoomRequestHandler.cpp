#include "ClonePublicRoomRequestHandler.h"

#include "CalyteServer.h"
#include "ClonePublicRoomResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

ClonePublicRoomRequestHandler::ClonePublicRoomRequestHandler(const ClonePublicRoomRequest& request)
    : m_request(request)
{
}

Response* ClonePublicRoomRequestHandler::handle()
{
    Engine* engine = server()->engine();
    RoomEngine* rooms = engine->roomEngine();
    const qint64 sourceRoomId = m_request.roomIdToBeCloned();
    if (rooms->findRoomByRoomId(sourceRoomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError(EngineError::msgRoomNotFoundByRoomId(sourceRoomId)));
    const qint64 roomId = rooms->nextRoomId();
    UserToRoomRelationSet relations;
    for (const UserToRoomRelation& relation :
         engine->userToRoomRelationEngine()->userToRoomRelationsByRoomId(sourceRoomId)) {
        UserToRoomRelationProperties properties = relation.properties();
        if (relation.userId() == userId())
            properties.setModerator(true);
        relations.insert(UserToRoomRelation(relation.userId(), roomId, properties));
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The source room's own settings stay with it.
    const Room room(roomId, RoomType::Public, m_request.clonedRoomName(), RoomProperties(), now, now);
    // Read back as a new public room is: a room without members, for one, is not stored.
    if (!RoomRequestSteps::createRoom(engine, room, relations))
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError(QStringLiteral("Cannot create room in database.")));
    return new ClonePublicRoomResponse(m_request.requestId(), roomId);
}

}  // namespace network_message_processor_impl
