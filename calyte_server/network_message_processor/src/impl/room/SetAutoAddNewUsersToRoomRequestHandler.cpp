#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "RoomRequestSteps.h"
#include "SetAutoAddNewUsersToRoomRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Whether new users of the server join the room; nothing is written when the flag has the value.
class SetAutoAddNewUsersToRoomRequestHandler : public RequestHandlerOf<SetAutoAddNewUsersToRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetAutoAddNewUsersToRoomRequestHandler::handle()
{
    return new SetAutoAddNewUsersToRoomResponse(
        m_request.requestId(),
        RoomRequestSteps::setRoomFlag(server()->engine(), m_request.roomId(), m_request.autoAddNewUsersToRoom(),
                                      &RoomProperties::autoAddNewUsersToThisRoom,
                                      &RoomProperties::setAutoAddNewUsersToThisRoom));
}

CALYTE_REQUEST_HANDLER(SetAutoAddNewUsersToRoomRequestHandler)

}  // namespace network_message_processor_impl
