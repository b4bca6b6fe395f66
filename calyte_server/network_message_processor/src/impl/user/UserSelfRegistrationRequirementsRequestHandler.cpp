#include "UserSelfRegistrationRequirementsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "UserSelfRegistrationRequirementsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserSelfRegistrationRequirementsRequestHandler::UserSelfRegistrationRequirementsRequestHandler(
    const UserSelfRegistrationRequirementsRequest& request)
    : m_request(request)
{
}

Response* UserSelfRegistrationRequirementsRequestHandler::handle()
{
    const UserSelfRegistrationOptions options = server()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    return new UserSelfRegistrationRequirementsResponse(m_request.requestId(), options.isUserSelfRegistrationEnabled(),
                                                        options.isEmailVerificationRequired());
}

}  // namespace network_message_processor_impl
