#include "EndCallRequestHandler.h"

#include "CallEndedEvent.h"
#include "ConnectionSelector.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

EndCallRequestHandler::EndCallRequestHandler(const EndCallRequest& request)
    : m_request(request)
{
}

Response* EndCallRequestHandler::handle()
{
    ConnectionSelector(server())
        .connectionsByRoomId(m_request.roomId())
        .sendToAll(CallEndedEvent(m_request.roomId(), userId(), m_request.callEndReason(), m_request.callerUserId()));
    return new EndCallResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
