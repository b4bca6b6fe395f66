#include "SmtpServerOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"
#include "SmtpServerOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SmtpServerOptionsRequestHandler::SmtpServerOptionsRequestHandler(const SmtpServerOptionsRequest& request)
    : m_request(request)
{
}

Response* SmtpServerOptionsRequestHandler::handle()
{
    const SmtpServerOptions options =
        ServerOptionsSecrets::withPassword(server()->engine()->serverPropertyEngine()->smtpServerOptions(), QString());
    return new SmtpServerOptionsResponse(m_request.requestId(), ResponseError(), options);
}

}  // namespace network_message_processor_impl
