#include "AddUserToPublicRoomRequest.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Makes a user a member of a public room with default settings.
class AddUserToPublicRoomRequestHandler : public RequestHandlerOf<AddUserToPublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AddUserToPublicRoomRequestHandler::handle()
{
    // The permission table has decided; the engine's verdict shows in the notices.
    server()->engine()->userToRoomRelationEngine()->createUserToRoomRelation(
        UserToRoomRelation(m_request.userId(), m_request.roomId(), UserToRoomRelationProperties()));
    return new AddUserToPublicRoomResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(AddUserToPublicRoomRequestHandler)

}  // namespace network_message_processor_impl
