#include "UserSelfRegistrationOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "UserSelfRegistrationOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UserSelfRegistrationOptionsRequestHandler::UserSelfRegistrationOptionsRequestHandler(const UserSelfRegistrationOptionsRequest& request)
    : m_request(request)
{
}

Response* UserSelfRegistrationOptionsRequestHandler::handle()
{
    return new UserSelfRegistrationOptionsResponse(
        m_request.requestId(), ResponseError(), server()->engine()->serverPropertyEngine()->userSelfRegistrationOptions());
}

}  // namespace network_message_processor_impl
