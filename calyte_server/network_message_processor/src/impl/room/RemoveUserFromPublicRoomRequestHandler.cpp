/*
 * Checks that the membership exists and then has the relation engine delete it. The room itself is
 * not looked up, so an unknown room id gets the same answer as a user who is not a member.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RemoveUserFromPublicRoomRequest.h"
#include "RequestHandlerOf.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Ends a user's membership in a public room.
class RemoveUserFromPublicRoomRequestHandler : public RequestHandlerOf<RemoveUserFromPublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* RemoveUserFromPublicRoomRequestHandler::handle()
{
    UserToRoomRelationEngine* relations = server()->engine()->userToRoomRelationEngine();
    // The user is the one named in the request, who need not be the requester. Sending the same
    // request twice gives success, then this error.
    if (relations->findUserToRoomRelationByUserIdAndRoomId(m_request.userId(), m_request.roomId()).isNull())
        return new RemoveUserFromPublicRoomResponse(m_request.requestId(),
                                                    ResponseError(QStringLiteral("User already removed from room")));
    relations->deleteUserToRoomRelationByUserIdAndRoomId(m_request.userId(), m_request.roomId());
    return new RemoveUserFromPublicRoomResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(RemoveUserFromPublicRoomRequestHandler)

}  // namespace network_message_processor_impl
