#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "DeleteAttachmentRequest.h"
#include "DeleteTextMessageRequest.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionChecker.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Deletes an attachment record. Its message goes with it when nothing is left of it (no other
// attachment, no text) and the requester may delete it; otherwise it shows as changed.
class DeleteAttachmentRequestHandler : public RequestHandlerOf<DeleteAttachmentRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* DeleteAttachmentRequestHandler::handle()
{
    Engine* engine = server()->engine();
    AttachmentEngine* attachments = engine->attachmentEngine();
    TextMessageEngine* textMessages = engine->textMessageEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new DeleteAttachmentResponse(
            m_request.requestId(),
            ResponseError(EngineError::msgAttachmentNotFoundByAttachmentId(m_request.attachmentId())));

    TextMessage textMessage = textMessages->findTextMessageByTextMessageId(attachment.textMessageId());
    attachments->deleteAttachmentByAttachmentId(attachment.attachmentId());
    if (!textMessage.isNull()) {
        const bool mayDeleteTextMessage =
            PermissionChecker(userId(), engine)
                .checkPermission(DeleteTextMessageRequest(0, textMessage.textMessageId()))
                .isGranted();
        // A message of no text and no attachment would stand empty in the room.
        if (mayDeleteTextMessage && textMessage.text().isEmpty() &&
            attachments->attachmentsByTextMessageId(textMessage.textMessageId()).isEmpty()) {
            textMessages->deleteTextMessageByTextMessageId(textMessage.textMessageId());
        } else {
            textMessage.makeUnread(userId());
            textMessages->updateTextMessage(textMessage);
        }
    }
    return new DeleteAttachmentResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(DeleteAttachmentRequestHandler)

}  // namespace network_message_processor_impl
