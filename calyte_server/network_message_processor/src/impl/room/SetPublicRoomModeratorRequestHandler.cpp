/*
 * Changes the moderator flag on the target user's relation to a room and answers with the result
 * of updateRelation.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetPublicRoomModeratorRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Gives a member of a public room the moderator role or takes it.
class SetPublicRoomModeratorRequestHandler : public RequestHandlerOf<SetPublicRoomModeratorRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetPublicRoomModeratorRequestHandler::handle()
{
    const bool isModerator = m_request.isModerator();
    // The relation looked up is that of targetUserId, not of the requester. The handler checks no
    // rights itself; the row in RoomRows.h names the watcher, which also gets the asked
    // isModerator value.
    return new SetPublicRoomModeratorResponse(
        m_request.requestId(),
        RoomRequestSteps::updateRelation(
            server()->engine(), m_request.targetUserId(), m_request.roomId(),
            [&](UserToRoomRelationProperties* properties) { properties->setModerator(isModerator); }));
}

CALYTE_REQUEST_HANDLER(SetPublicRoomModeratorRequestHandler)

}  // namespace network_message_processor_impl
