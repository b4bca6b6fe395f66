/*
 * Tells a client which self-registration rules apply by copying two flags, whether it is enabled
 * and whether the email address must be verified, from the server property engine into the
 * response.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "UserSelfRegistrationRequirementsRequest.h"
#include "UserSelfRegistrationRequirementsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Before any login: the two switches of the stored self-registration options.
class UserSelfRegistrationRequirementsRequestHandler : public RequestHandlerOf<UserSelfRegistrationRequirementsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UserSelfRegistrationRequirementsRequestHandler::handle()
{
    const UserSelfRegistrationOptions options = server()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    // Both flags come from the one options object read above, so an answer can't mix two states of
    // the settings.
    return new UserSelfRegistrationRequirementsResponse(m_request.requestId(), options.isUserSelfRegistrationEnabled(),
                                                        options.isEmailVerificationRequired());
}

CALYTE_REQUEST_HANDLER(UserSelfRegistrationRequirementsRequestHandler)

}  // namespace network_message_processor_impl
