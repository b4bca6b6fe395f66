/*
 * Stores the requester's VoIP token on the session, where StartOutgoingDialingRequestHandler reads
 * it once that session has no connection to ring.
 */
#include "RequestHandlerOf.h"
#include "SetVoIPDeviceTokenRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The token that wakes the requester's session for an incoming call.
class SetVoIPDeviceTokenRequestHandler : public RequestHandlerOf<SetVoIPDeviceTokenRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetVoIPDeviceTokenRequestHandler::handle()
{
    // With no session found nothing is stored, and the request is still answered.
    if (UserSession* session = findRequesterSession())
        session->setVoIpDeviceToken(m_request.voIPDeviceToken());
    return new SetVoIPDeviceTokenResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetVoIPDeviceTokenRequestHandler)

}  // namespace network_message_processor_impl
