#include "CalyteServer.h"
#include "DeleteTextMessageRequest.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Deletes a message with its comments and attachments; an unknown id is answered without error too.
class DeleteTextMessageRequestHandler : public RequestHandlerOf<DeleteTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* DeleteTextMessageRequestHandler::handle()
{
    // The outcome reaches the clients as the engine's deletion events.
    server()->engine()->textMessageEngine()->deleteTextMessageByTextMessageId(m_request.textMessageId());
    return new DeleteTextMessageResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(DeleteTextMessageRequestHandler)

}  // namespace network_message_processor_impl
