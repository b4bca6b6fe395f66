/*
 * Passes the web-client options of a request to the property engine and acknowledges them in the
 * same call.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "SetWebClientOptionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores the sent web-client options.
class SetWebClientOptionsRequestHandler : public RequestHandlerOf<SetWebClientOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetWebClientOptionsRequestHandler::handle()
{
    // Nothing is carried over from the stored options, so a client that wants to change one value
    // must send the others along too.
    server()->engine()->serverPropertyEngine()->setWebClientOptions(m_request.webClientOptions());
    return new SetWebClientOptionsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetWebClientOptionsRequestHandler)

}  // namespace network_message_processor_impl
