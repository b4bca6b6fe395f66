#include "SetSmtpServerOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerOptionsUtil.h"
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
    properties->setSmtpServerOptions(sent.password().isEmpty()
                                         ? ServerOptionsUtil::withPassword(sent, properties->smtpServerOptions().password())
                                         : sent);
    return new SetSmtpServerOptionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
