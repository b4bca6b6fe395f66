#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "MoveAttachmentToAnotherTextMessageRequest.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Moves an attachment into another text message; always answered without error.
class MoveAttachmentToAnotherTextMessageRequestHandler
    : public RequestHandlerOf<MoveAttachmentToAnotherTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* MoveAttachmentToAnotherTextMessageRequestHandler::handle()
{
    // The engine logs a missing attachment or message and changes nothing then.
    server()->engine()->attachmentEngine()->moveAttachmentToAnotherTextMessage(m_request.attachmentIdToBeMoved(),
                                                                             m_request.textMessageIdToMoveInto());
    return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(MoveAttachmentToAnotherTextMessageRequestHandler)

}  // namespace network_message_processor_impl
