#include "MoveAttachmentToAnotherTextMessageRequestHandler.h"

#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

MoveAttachmentToAnotherTextMessageRequestHandler::MoveAttachmentToAnotherTextMessageRequestHandler(
    const MoveAttachmentToAnotherTextMessageRequest& request)
    : m_request(request)
{
}

Response* MoveAttachmentToAnotherTextMessageRequestHandler::handle()
{
    // The engine logs a missing attachment or message and changes nothing then.
    server()->engine()->attachmentEngine()->moveAttachmentToAnotherTextMessage(m_request.attachmentIdToBeMoved(),
                                                                             m_request.textMessageIdToMoveInto());
    return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
