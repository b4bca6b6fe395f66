/*
 * Answers a request to let users add themselves to a room, or to stop that, by passing the asked
 * value to the shared setRoomFlag step and its result into the response.
 */
#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetCanUsersSelfAddToRoomRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Whether users may join the room themselves; nothing is written when the flag has the value.
class SetCanUsersSelfAddToRoomRequestHandler : public RequestHandlerOf<SetCanUsersSelfAddToRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetCanUsersSelfAddToRoomRequestHandler::handle()
{
    // The getter decides whether to write and the setter does the change, so both must name the
    // same flag; with true stored, asking for true leaves the last modified time alone.
    return new SetCanUsersSelfAddToRoomResponse(
        m_request.requestId(),
        RoomRequestSteps::setRoomFlag(server()->engine(), m_request.roomId(), m_request.canUsersSelfAddToRoom(),
                                      &RoomProperties::canUserSelfAddToThisRoom,
                                      &RoomProperties::setCanUserSelfAddToThisRoom));
}

CALYTE_REQUEST_HANDLER(SetCanUsersSelfAddToRoomRequestHandler)

}  // namespace network_message_processor_impl
