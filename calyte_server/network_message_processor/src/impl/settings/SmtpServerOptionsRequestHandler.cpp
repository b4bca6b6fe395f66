/*
 * Answers a read of the SMTP settings from the property engine, without giving the client the
 * stored password.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerOptionsSecrets.h"
#include "ServerPropertyEngine.h"
#include "SmtpServerOptionsRequest.h"
#include "SmtpServerOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The stored SMTP options, with the password blank.
class SmtpServerOptionsRequestHandler : public RequestHandlerOf<SmtpServerOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SmtpServerOptionsRequestHandler::handle()
{
    // The blanking applies to the options sent out, not to the stored ones. A client may return
    // them as they are: the set handler reads a blank password as "keep the stored one".
    const SmtpServerOptions options =
        ServerOptionsSecrets::withPassword(server()->engine()->serverPropertyEngine()->smtpServerOptions(), QString());
    return new SmtpServerOptionsResponse(m_request.requestId(), ResponseError(), options);
}

CALYTE_REQUEST_HANDLER(SmtpServerOptionsRequestHandler)

}  // namespace network_message_processor_impl
