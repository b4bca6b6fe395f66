/*
 * Replaces the permissions stored in a room's properties: it finds the room, alters a copy of the
 * properties and writes back a room built by changedRoom. Unlike the flag handlers it does not go
 * through setRoomFlag, which takes only a bool.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"
#include "SetSpecificRoomPermissionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Replaces a room's own rights, which hold there over the basic ones; written even when they are
// the same.
class SetSpecificRoomPermissionsRequestHandler : public RequestHandlerOf<SetSpecificRoomPermissionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetSpecificRoomPermissionsRequestHandler::handle()
{
    RoomEngine* rooms = server()->engine()->roomEngine();
    const Room room = rooms->findRoomByRoomId(m_request.roomId());
    // A missing room ends here with its not-found text, before anything is written.
    if (room.isNull())
        return new SetSpecificRoomPermissionsResponse(
            m_request.requestId(), ResponseError(EngineError::msgRoomNotFoundByRoomId(m_request.roomId())));
    RoomProperties properties = room.properties();
    properties.setSpecificRoomPermissions(m_request.specificRoomPermissions());
    // The old name is passed on because changedRoom takes both name and properties; it also sets
    // the last modified time.
    rooms->updateRoom(RoomRequestSteps::changedRoom(room, room.roomName(), properties));
    return new SetSpecificRoomPermissionsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetSpecificRoomPermissionsRequestHandler)

}  // namespace network_message_processor_impl
