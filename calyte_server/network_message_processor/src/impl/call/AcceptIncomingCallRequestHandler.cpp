/*
 * Builds one CallAcceptedEvent and sends it to two groups: all connections of the caller, then
 * those of the accepting user except the one the request came from. That one learns the outcome
 * from the response instead.
 */
#include "AcceptIncomingCallRequest.h"
#include "CallAcceptedEvent.h"
#include "ConnectionSelector.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The callee took the call: the caller's devices learn it, and the callee's other devices stop
// ringing.
class AcceptIncomingCallRequestHandler : public RequestHandlerOf<AcceptIncomingCallRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AcceptIncomingCallRequestHandler::handle()
{
    const CallAcceptedEvent event(m_request.roomId(), userId(), m_request.callerUserId());
    const ConnectionSelector selector(server());
    selector.connectionsByUserId(m_request.callerUserId()).sendToAll(event);
    TcpConnectionList ownOtherConnections = selector.connectionsByUserId(userId());
    // With devices A, B and C and the call accepted on A, the event goes to B and C; with A alone
    // the list is empty and nobody is sent it.
    ownOtherConnections.removeAll(findRequesterConnection());
    ownOtherConnections.sendToAll(event);
    return new AcceptIncomingCallResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(AcceptIncomingCallRequestHandler)

}  // namespace network_message_processor_impl
