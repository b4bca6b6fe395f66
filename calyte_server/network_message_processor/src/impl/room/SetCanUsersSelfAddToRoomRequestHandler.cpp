#include "SetCanUsersSelfAddToRoomRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetCanUsersSelfAddToRoomRequestHandler::SetCanUsersSelfAddToRoomRequestHandler(
    const SetCanUsersSelfAddToRoomRequest& request)
    : m_request(request)
{
}

Response* SetCanUsersSelfAddToRoomRequestHandler::handle()
{
    return new SetCanUsersSelfAddToRoomResponse(
        m_request.requestId(),
        RoomRequestSteps::setRoomFlag(server()->engine(), m_request.roomId(), m_request.canUsersSelfAddToRoom(),
                                      &RoomProperties::canUserSelfAddToThisRoom,
                                      &RoomProperties::setCanUserSelfAddToThisRoom));
}

}  // namespace network_message_processor_impl
