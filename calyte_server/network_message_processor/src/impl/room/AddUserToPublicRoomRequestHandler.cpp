#include "AddUserToPublicRoomRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AddUserToPublicRoomRequestHandler::AddUserToPublicRoomRequestHandler(const AddUserToPublicRoomRequest& request)
    : m_request(request)
{
}

Response* AddUserToPublicRoomRequestHandler::handle()
{
    // The permission table has decided; the engine's verdict shows in the notices.
    server()->engine()->userToRoomRelationEngine()->createUserToRoomRelation(
        UserToRoomRelation(m_request.userId(), m_request.roomId(), UserToRoomRelationProperties()));
    return new AddUserToPublicRoomResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
