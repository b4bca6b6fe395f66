#include "RenamePublicRoomRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

RenamePublicRoomRequestHandler::RenamePublicRoomRequestHandler(const RenamePublicRoomRequest& request)
    : m_request(request)
{
}

Response* RenamePublicRoomRequestHandler::handle()
{
    RoomEngine* rooms = server()->engine()->roomEngine();
    const Room room = rooms->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new RenamePublicRoomResponse(m_request.requestId(),
                                            ResponseError(EngineError::msgRoomNotFoundByRoomId(m_request.roomId())));
    // Neither trimmed nor tested: the name is the requester's.
    rooms->updateRoom(RoomRequestSteps::changedRoom(room, m_request.roomName(), room.properties()));
    return new RenamePublicRoomResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
