/*
 * Changes the archived flag on the requester's own relation to a room, so other members' relations
 * stay as they are. Together with the pin handler it keeps a room from being both archived and
 * pinned for one user.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetRoomArchivedRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Archives the room for the requester or takes it out of the archive; either way it is unpinned.
class SetRoomArchivedRequestHandler : public RequestHandlerOf<SetRoomArchivedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetRoomArchivedRequestHandler::handle()
{
    const bool isArchived = m_request.isRoomArchived();
    return new SetRoomArchivedResponse(m_request.requestId(),
                                       RoomRequestSteps::updateRelation(server()->engine(), userId(),
                                                                        m_request.roomId(),
                                                                        [&](UserToRoomRelationProperties* properties) {
                                                                            // Both flags change in one updateRelation call and
                                                                            // so are written together. A pinned room archived
                                                                            // with true ends as archived and not pinned; with
                                                                            // false it ends as neither.
                                                                            properties->setArchived(isArchived);
                                                                            properties->setPinned(false);
                                                                        }));
}

CALYTE_REQUEST_HANDLER(SetRoomArchivedRequestHandler)

}  // namespace network_message_processor_impl
