#include "AcceptIncomingCallRequestHandler.h"

#include "CallAcceptedEvent.h"
#include "ConnectionSelector.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AcceptIncomingCallRequestHandler::AcceptIncomingCallRequestHandler(const AcceptIncomingCallRequest& request)
    : m_request(request)
{
}

Response* AcceptIncomingCallRequestHandler::handle()
{
    const CallAcceptedEvent event(m_request.roomId(), userId(), m_request.callerUserId());
    const ConnectionSelector selector(server());
    selector.connectionsByUserId(m_request.callerUserId()).sendToAll(event);
    TcpConnectionList ownOtherConnections = selector.connectionsByUserId(userId());
    ownOtherConnections.removeAll(findRequesterConnection());
    ownOtherConnections.sendToAll(event);
    return new AcceptIncomingCallResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
