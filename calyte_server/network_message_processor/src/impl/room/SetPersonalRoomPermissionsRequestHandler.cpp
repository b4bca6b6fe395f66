/*
 * Sets one member's personal permissions in a room by changing that user's relation to the room,
 * not the room itself.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetPersonalRoomPermissionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Replaces a member's personal rights in a room; the member's flags stay.
class SetPersonalRoomPermissionsRequestHandler : public RequestHandlerOf<SetPersonalRoomPermissionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetPersonalRoomPermissionsRequestHandler::handle()
{
    // The lambda holds this local by reference, so it has to run before updateRelation returns.
    const RoomPermissions permissions = m_request.personalRoomPermissions();
    // The user here comes from the request, while userId() would be the requester. A user without
    // a relation to the room gets the not-found text in the response.
    return new SetPersonalRoomPermissionsResponse(
        m_request.requestId(),
        RoomRequestSteps::updateRelation(
            server()->engine(), m_request.userId(), m_request.roomId(),
            [&](UserToRoomRelationProperties* properties) { properties->setPersonalRoomPermissions(permissions); }));
}

CALYTE_REQUEST_HANDLER(SetPersonalRoomPermissionsRequestHandler)

}  // namespace network_message_processor_impl
