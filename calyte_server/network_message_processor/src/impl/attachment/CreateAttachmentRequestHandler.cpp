#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "CreateAttachmentRequest.h"
#include "CreateAttachmentResponse.h"
#include "Engine.h"
#include "LogRateLimiter.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Creates the record of a file about to be uploaded, on the named text message or, for the id -1,
// on the requester's last message in the room, and marks that message unread for the others.
// Failures answer a null attachment, never an error.
class CreateAttachmentRequestHandler : public RequestHandlerOf<CreateAttachmentRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

namespace {

// The text message id that names the requester's last message in the request's room.
constexpr qint64 LastTextMessageOfRequester = -1;

}  // namespace

Response* CreateAttachmentRequestHandler::handle()
{
    TextMessageEngine* textMessages = server()->engine()->textMessageEngine();
    TextMessage textMessage = m_request.textMessageId() == LastTextMessageOfRequester
                                  ? textMessages->lastTextMessageByUserIdAndRoomId(userId(), m_request.roomId())
                                  : textMessages->findTextMessageByTextMessageId(m_request.textMessageId());
    if (textMessage.isNull()) {
        static LogRateLimiter limiter(QStringLiteral("Attachments for unknown messages"));
        if (limiter.allow())
            qCritical().noquote() << "Attempt to create attachments for non-existent TextMessage.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    const Attachment attachment = server()->engine()->attachmentEngine()->createAttachment(
        textMessage.textMessageId(), m_request.fileName(), m_request.fileSize());
    if (attachment.isNull()) {
        static LogRateLimiter limiter(QStringLiteral("Attachments refused"));
        if (limiter.allow())
            qCritical().noquote() << "Cannot create Attachment.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    textMessage.makeUnread(userId());
    textMessages->updateTextMessage(textMessage);
    return new CreateAttachmentResponse(m_request.requestId(), attachment);
}

CALYTE_REQUEST_HANDLER(CreateAttachmentRequestHandler)

}  // namespace network_message_processor_impl
