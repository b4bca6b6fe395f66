#include "AddUserToPublicRoomsRequestHandler.h"

#include "AddUserToPublicRoomsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AddUserToPublicRoomsRequestHandler::AddUserToPublicRoomsRequestHandler(const AddUserToPublicRoomsRequest& request)
    : m_request(request)
{
}

Response* AddUserToPublicRoomsRequestHandler::handle()
{
    UserToRoomRelationEngine* relations = server()->engine()->userToRoomRelationEngine();
    QList<qint64> roomIds;
    // Ascending, as the set holds them; every requested id is listed, whatever the engine did.
    for (qint64 roomId : m_request.roomIds()) {
        relations->createUserToRoomRelation(
            UserToRoomRelation(m_request.userId(), roomId, UserToRoomRelationProperties()));
        roomIds.append(roomId);
    }
    return new AddUserToPublicRoomsResponse(m_request.requestId(), ResponseError(), roomIds);
}

}  // namespace network_message_processor_impl
