/*
 * Answers a request to let users remove themselves from a room, or to stop that, through the same
 * setRoomFlag step as the self-add flag, but on a flag of its own.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetCanUsersSelfRemoveFromRoomRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Whether users may leave the room themselves; nothing is written when the flag has the value.
class SetCanUsersSelfRemoveFromRoomRequestHandler : public RequestHandlerOf<SetCanUsersSelfRemoveFromRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetCanUsersSelfRemoveFromRoomRequestHandler::handle()
{
    // Both member pointers have types shared by the other room flags, so the compiler accepts a
    // mismatched pair. With false stored, true is written once, and a repeat writes nothing.
    return new SetCanUsersSelfRemoveFromRoomResponse(
        m_request.requestId(),
        RoomRequestSteps::setRoomFlag(server()->engine(), m_request.roomId(), m_request.canUsersSelfRemoveFromRoom(),
                                      &RoomProperties::canUserSelfRemoveFromThisRoom,
                                      &RoomProperties::setCanUserSelfRemoveFromThisRoom));
}

CALYTE_REQUEST_HANDLER(SetCanUsersSelfRemoveFromRoomRequestHandler)

}  // namespace network_message_processor_impl
