#include "SetRoomOwnPermissionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetSpecificRoomPermissionsRequestHandler::SetSpecificRoomPermissionsRequestHandler(
    const SetSpecificRoomPermissionsRequest& request)
    : m_request(request)
{
}

Response* SetSpecificRoomPermissionsRequestHandler::handle()
{
    RoomEngine* rooms = server()->engine()->roomEngine();
    const Room room = rooms->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new SetSpecificRoomPermissionsResponse(
            m_request.requestId(), ResponseError(EngineError::msgRoomNotFoundByRoomId(m_request.roomId())));
    RoomProperties properties = room.properties();
    properties.setSpecificRoomPermissions(m_request.specificRoomPermissions());
    rooms->updateRoom(RoomRequestSteps::changedRoom(room, room.roomName(), properties));
    return new SetSpecificRoomPermissionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
