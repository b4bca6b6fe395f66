#include "SetPublicRoomModeratorRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetPublicRoomModeratorRequestHandler::SetPublicRoomModeratorRequestHandler(const SetPublicRoomModeratorRequest& request)
    : m_request(request)
{
}

Response* SetPublicRoomModeratorRequestHandler::handle()
{
    const bool isModerator = m_request.isModerator();
    return new SetPublicRoomModeratorResponse(
        m_request.requestId(),
        RoomRequestSteps::updateRelation(
            server()->engine(), m_request.targetUserId(), m_request.roomId(),
            [&](UserToRoomRelationProperties* properties) { properties->setModerator(isModerator); }));
}

}  // namespace network_message_processor_impl
