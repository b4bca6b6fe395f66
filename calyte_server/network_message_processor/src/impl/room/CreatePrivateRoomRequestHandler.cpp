#include "CreatePrivateRoomRequestHandler.h"

#include "CalyteServer.h"
#include "CreatePrivateRoomResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

CreatePrivateRoomRequestHandler::CreatePrivateRoomRequestHandler(const CreatePrivateRoomRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
