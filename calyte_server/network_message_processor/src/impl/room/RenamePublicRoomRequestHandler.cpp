#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RenamePublicRoomRequest.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Renames a room; the name is stored as it was sent.
class RenamePublicRoomRequestHandler : public RequestHandlerOf<RenamePublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(RenamePublicRoomRequestHandler)

}  // namespace network_message_processor_impl
