#include "SetWebClientOptionsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetWebClientOptionsRequestHandler::SetWebClientOptionsRequestHandler(const SetWebClientOptionsRequest& request)
    : m_request(request)
{
}

Response* SetWebClientOptionsRequestHandler::handle()
{
    server()->engine()->serverPropertyEngine()->setWebClientOptions(m_request.webClientOptions());
    return new SetWebClientOptionsResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
