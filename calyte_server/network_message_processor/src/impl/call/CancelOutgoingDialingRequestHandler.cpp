/*
 * Tells the callees listed in the request that the call ended, with a fixed reason, and answers
 * without error.
 */
#include "CallEndedEvent.h"
#include "CancelOutgoingDialingRequest.h"
#include "ConnectionSelector.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The caller gave up dialing: the named callees' devices stop ringing, members or not.
class CancelOutgoingDialingRequestHandler : public RequestHandlerOf<CancelOutgoingDialingRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* CancelOutgoingDialingRequestHandler::handle()
{
    // Receivers come from the request's list, not from the room as in EndCallRequestHandler. The
    // requester's id is passed twice because here the user ending the call is also its caller.
    ConnectionSelector(server())
        .connectionsByUserIds(m_request.calleeUserIds())
        .sendToAll(CallEndedEvent(m_request.roomId(), userId(), CallEndReason::DialingCanceledByCaller, userId()));
    return new CancelOutgoingDialingResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(CancelOutgoingDialingRequestHandler)

}  // namespace network_message_processor_impl
