#include "CalyteServer.h"
#include "CreatePrivateRoomRequest.h"
#include "CreatePrivateRoomResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The requester's private room with another user: a new one, or the existing one re-opened when the
// requester has archived it. Room id 0 without error when the engine made none.
class CreatePrivateRoomRequestHandler : public RequestHandlerOf<CreatePrivateRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* CreatePrivateRoomRequestHandler::handle()
{
    Engine* engine = server()->engine();
    RoomEngine* rooms = engine->roomEngine();
    Room room = rooms->findPrivateRoomByUserIds(userId(), m_request.userId());
    if (room.isNull()) {
        // The engine refuses, for instance, a user id that names nobody; the answer then carries 0.
        rooms->createPrivateRoom(userId(), m_request.userId());
        room = rooms->findPrivateRoomByUserIds(userId(), m_request.userId());
        const qint64 createdRoomId = room.isNull() ? 0 : room.roomId();
        return new CreatePrivateRoomResponse(m_request.requestId(), createdRoomId);
    }
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation relation = relations->findUserToRoomRelationByUserIdAndRoomId(userId(), room.roomId());
    if (relation.isNull())
        return new CreatePrivateRoomResponse(
            m_request.requestId(), ResponseError(EngineError::msgUserToRoomRelationNotFound(userId(), room.roomId())));
    if (!relation.properties().isArchived())
        return new CreatePrivateRoomResponse(
            m_request.requestId(), ResponseError(QStringLiteral("UserToRoomRelationState::Abandoned expected")));
    // Re-opened with every personal setting back at its default.
    relations->updateUserToRoomRelation(UserToRoomRelation(userId(), room.roomId(), UserToRoomRelationProperties()));
    return new CreatePrivateRoomResponse(m_request.requestId(), room.roomId());
}

CALYTE_REQUEST_HANDLER(CreatePrivateRoomRequestHandler)

}  // namespace network_message_processor_impl
