#include "WebClientOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "WebClientOptionsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

WebClientOptionsRequestHandler::WebClientOptionsRequestHandler(const WebClientOptionsRequest& request)
    : m_request(request)
{
}

Response* WebClientOptionsRequestHandler::handle()
{
    return new WebClientOptionsResponse(m_request.requestId(), ResponseError(),
                                        server()->engine()->serverPropertyEngine()->webClientOptions());
}

}  // namespace network_message_processor_impl
