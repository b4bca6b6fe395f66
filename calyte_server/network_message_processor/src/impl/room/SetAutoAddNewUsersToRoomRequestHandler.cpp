#include "SetAutoAddNewUsersToRoomRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetAutoAddNewUsersToRoomRequestHandler::SetAutoAddNewUsersToRoomRequestHandler(
    const SetAutoAddNewUsersToRoomRequest& request)
    : m_request(request)
{
}

Response* SetAutoAddNewUsersToRoomRequestHandler::handle()
{
    return new SetAutoAddNewUsersToRoomResponse(
        m_request.requestId(),
        RoomRequestSteps::setRoomFlag(server()->engine(), m_request.roomId(), m_request.autoAddNewUsersToRoom(),
                                      &RoomProperties::autoAddNewUsersToThisRoom,
                                      &RoomProperties::setAutoAddNewUsersToThisRoom));
}

}  // namespace network_message_processor_impl
