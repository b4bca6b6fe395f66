#include "CalyteServer.h"
#include "ClonePublicRoomRequest.h"
#include "ClonePublicRoomResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// A new public room with the members of another and their own settings, the requester moderator of
// it; the room's own settings start from the defaults.
class ClonePublicRoomRequestHandler : public RequestHandlerOf<ClonePublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(ClonePublicRoomRequestHandler)

}  // namespace network_message_processor_impl
