#include "SetUserSelfRegistrationOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetUserSelfRegistrationOptionsRequestHandler::SetUserSelfRegistrationOptionsRequestHandler(const SetUserSelfRegistrationOptionsRequest& request)
    : m_request(request)
{
}

Response* SetUserSelfRegistrationOptionsRequestHandler::handle()
{
    server()->engine()->serverPropertyEngine()->setUserSelfRegistrationOptions(m_request.userSelfRegistrationOptions());
    return new SetUserSelfRegistrationOptionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
