#include "SetRoomArchivedRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetRoomArchivedRequestHandler::SetRoomArchivedRequestHandler(const SetRoomArchivedRequest& request)
    : m_request(request)
{
}

Response* SetRoomArchivedRequestHandler::handle()
{
    const bool isArchived = m_request.isRoomArchived();
    return new SetRoomArchivedResponse(m_request.requestId(),
                                       RoomRequestSteps::updateRelation(server()->engine(), userId(),
                                                                        m_request.roomId(),
                                                                        [&](UserToRoomRelationProperties* properties) {
                                                                            properties->setArchived(isArchived);
                                                                            properties->setPinned(false);
                                                                        }));
}

}  // namespace network_message_processor_impl
