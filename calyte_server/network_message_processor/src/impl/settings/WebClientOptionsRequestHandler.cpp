/*
 * Answers a read of the web-client options with what the property engine holds at the time of the
 * request.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "WebClientOptionsRequest.h"
#include "WebClientOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The stored web-client options.
class WebClientOptionsRequestHandler : public RequestHandlerOf<WebClientOptionsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* WebClientOptionsRequestHandler::handle()
{
    // No field is blanked on the way out, so whatever is added to these options becomes visible to
    // the requesting client.
    return new WebClientOptionsResponse(m_request.requestId(), ResponseError(),
                                        server()->engine()->serverPropertyEngine()->webClientOptions());
}

CALYTE_REQUEST_HANDLER(WebClientOptionsRequestHandler)

}  // namespace network_message_processor_impl
