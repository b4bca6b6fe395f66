#include "AddUserToPublicRoomsRequest.h"
#include "AddUserToPublicRoomsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Makes a user a member of several public rooms, in ascending room id order; the answer lists every
// room id requested.
class AddUserToPublicRoomsRequestHandler : public RequestHandlerOf<AddUserToPublicRoomsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(AddUserToPublicRoomsRequestHandler)

}  // namespace network_message_processor_impl
