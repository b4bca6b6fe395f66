/*
 * Sets the muted flag on the requester's own relation to a room, so the choice does not touch
 * other members.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetRoomNotificationsMutedRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Mutes the room's notifications for the requester or turns them on again.
class SetRoomNotificationsMutedRequestHandler : public RequestHandlerOf<SetRoomNotificationsMutedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetRoomNotificationsMutedRequestHandler::handle()
{
    // Read once before the call and captured by reference; the value is set as asked, not toggled,
    // so muting twice leaves the room muted, though the relation is written both times.
    const bool isMuted = m_request.isRoomNotificationsMuted();
    return new SetRoomNotificationsMutedResponse(
        m_request.requestId(),
        RoomRequestSteps::updateRelation(
            server()->engine(), userId(), m_request.roomId(),
            [&](UserToRoomRelationProperties* properties) { properties->setNotificationsMuted(isMuted); }));
}

CALYTE_REQUEST_HANDLER(SetRoomNotificationsMutedRequestHandler)

}  // namespace network_message_processor_impl
