#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"
#include "SetSmtpServerOptionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the sent SMTP options; a blank password keeps the stored one.
class SetSmtpServerOptionsRequestHandler : public RequestHandlerOf<SetSmtpServerOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(SetSmtpServerOptionsRequestHandler)

}  // namespace network_message_processor_impl
