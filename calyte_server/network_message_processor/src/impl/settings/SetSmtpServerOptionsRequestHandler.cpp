#include "SetSmtpServerOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetSmtpServerOptionsRequestHandler::SetSmtpServerOptionsRequestHandler(const SetSmtpServerOptionsRequest& request)
    : m_request(request)
{
}

Response* SetSmtpServerOptionsRequestHandler::handle()
{
    ServerPropertyEngine* properties = server()->engine()->serverPropertyEngine();
    const SmtpServerOptions& sent = m_request.smtpServerOptions();
    // A blank password keeps the stored one.
    properties->setSmtpServerOptions(
        sent.password().isEmpty() ? ServerOptionsSecrets::withPassword(sent, properties->smtpServerOptions().password())
                                  : sent);
    return new SetSmtpServerOptionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
