#include "SetRoomNotificationsMutedRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetRoomNotificationsMutedRequestHandler::SetRoomNotificationsMutedRequestHandler(
    const SetRoomNotificationsMutedRequest& request)
    : m_request(request)
{
}

Response* SetRoomNotificationsMutedRequestHandler::handle()
{
    const bool isMuted = m_request.isRoomNotificationsMuted();
    return new SetRoomNotificationsMutedResponse(
        m_request.requestId(),
        RoomRequestSteps::updateRelation(
            server()->engine(), userId(), m_request.roomId(),
            [&](UserToRoomRelationProperties* properties) { properties->setNotificationsMuted(isMuted); }));
}

}  // namespace network_message_processor_impl
