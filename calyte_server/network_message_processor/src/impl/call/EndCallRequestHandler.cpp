#include "CallEndedEvent.h"
#include "ConnectionSelector.h"
#include "EndCallRequest.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The end of a call, with the client's own reason, to every connection of the room's members,
// the requester's own included.
class EndCallRequestHandler : public RequestHandlerOf<EndCallRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* EndCallRequestHandler::handle()
{
    ConnectionSelector(server())
        .connectionsByRoomId(m_request.roomId())
        .sendToAll(CallEndedEvent(m_request.roomId(), userId(), m_request.callEndReason(), m_request.callerUserId()));
    return new EndCallResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(EndCallRequestHandler)

}  // namespace network_message_processor_impl
