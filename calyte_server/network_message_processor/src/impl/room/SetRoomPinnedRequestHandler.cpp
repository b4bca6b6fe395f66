/*
 * Changes the pinned flag on the requester's own relation to a room; it mirrors the archive
 * handler, each clearing the flag that the other sets.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetRoomPinnedRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Pins the room for the requester or unpins it; either way it leaves the archive.
class SetRoomPinnedRequestHandler : public RequestHandlerOf<SetRoomPinnedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetRoomPinnedRequestHandler::handle()
{
    const bool isPinned = m_request.isRoomPinned();
    return new SetRoomPinnedResponse(m_request.requestId(),
                                     RoomRequestSteps::updateRelation(server()->engine(), userId(), m_request.roomId(),
                                                                      [&](UserToRoomRelationProperties* properties) {
                                                                          // The second setter runs whatever was asked: an
                                                                          // archived room pinned with true ends as pinned and
                                                                          // not archived, and unpinning with false also takes
                                                                          // it out of the archive. Dropping it would allow
                                                                          // both flags at once.
                                                                          properties->setPinned(isPinned);
                                                                          properties->setArchived(false);
                                                                      }));
}

CALYTE_REQUEST_HANDLER(SetRoomPinnedRequestHandler)

}  // namespace network_message_processor_impl
