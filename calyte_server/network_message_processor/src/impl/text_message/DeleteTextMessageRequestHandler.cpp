#include "DeleteTextMessageRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

DeleteTextMessageRequestHandler::DeleteTextMessageRequestHandler(const DeleteTextMessageRequest& request)
    : m_request(request)
{
}

Response* DeleteTextMessageRequestHandler::handle()
{
    // The outcome reaches the clients as the engine's deletion events.
    server()->engine()->textMessageEngine()->deleteTextMessageByTextMessageId(m_request.textMessageId());
    return new DeleteTextMessageResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
