#include "SetPersonalRoomPermissionsRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetPersonalRoomPermissionsRequestHandler::SetPersonalRoomPermissionsRequestHandler(
    const SetPersonalRoomPermissionsRequest& request)
    : m_request(request)
{
}

Response* SetPersonalRoomPermissionsRequestHandler::handle()
{
    const RoomPermissions permissions = m_request.personalRoomPermissions();
    return new SetPersonalRoomPermissionsResponse(
        m_request.requestId(),
        RoomRequestSteps::updateRelation(
            server()->engine(), m_request.userId(), m_request.roomId(),
            [&](UserToRoomRelationProperties* properties) { properties->setPersonalRoomPermissions(permissions); }));
}

}  // namespace network_message_processor_impl
