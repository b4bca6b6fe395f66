/*
 * Answers a read of the self-registration options straight from the property engine, without
 * changing anything on the server.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "UserSelfRegistrationOptionsRequest.h"
#include "UserSelfRegistrationOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The stored self-registration options.
class UserSelfRegistrationOptionsRequestHandler : public RequestHandlerOf<UserSelfRegistrationOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UserSelfRegistrationOptionsRequestHandler::handle()
{
    // The options go out just as the engine returns them; unlike the SMTP and push reads, no field
    // is blanked here, so a secret added to them would reach the client.
    return new UserSelfRegistrationOptionsResponse(
        m_request.requestId(), ResponseError(), server()->engine()->serverPropertyEngine()->userSelfRegistrationOptions());
}

CALYTE_REQUEST_HANDLER(UserSelfRegistrationOptionsRequestHandler)

}  // namespace network_message_processor_impl
