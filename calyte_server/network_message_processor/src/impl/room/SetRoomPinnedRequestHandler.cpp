#include "SetRoomPinnedRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetRoomPinnedRequestHandler::SetRoomPinnedRequestHandler(const SetRoomPinnedRequest& request)
    : m_request(request)
{
}

Response* SetRoomPinnedRequestHandler::handle()
{
    const bool isPinned = m_request.isRoomPinned();
    return new SetRoomPinnedResponse(m_request.requestId(),
                                     RoomRequestSteps::updateRelation(server()->engine(), userId(), m_request.roomId(),
                                                                      [&](UserToRoomRelationProperties* properties) {
                                                                          properties->setPinned(isPinned);
                                                                          properties->setArchived(false);
                                                                      }));
}

}  // namespace network_message_processor_impl
