#include "SetCanUsersSelfRemoveFromRoomRequestHandler.h"

#include "CalyteServer.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetCanUsersSelfRemoveFromRoomRequestHandler::SetCanUsersSelfRemoveFromRoomRequestHandler(
    const SetCanUsersSelfRemoveFromRoomRequest& request)
    : m_request(request)
{
}

Response* SetCanUsersSelfRemoveFromRoomRequestHandler::handle()
{
    return new SetCanUsersSelfRemoveFromRoomResponse(
        m_request.requestId(),
        RoomRequestSteps::setRoomFlag(server()->engine(), m_request.roomId(), m_request.canUsersSelfRemoveFromRoom(),
                                      &RoomProperties::canUserSelfRemoveFromThisRoom,
                                      &RoomProperties::setCanUserSelfRemoveFromThisRoom));
}

}  // namespace network_message_processor_impl
