#include "CreateAttachmentRequestHandler.h"

#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "CreateAttachmentResponse.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// The text message id that names the requester's last message in the request's room.
constexpr qint64 LastTextMessageOfRequester = -1;

}  // namespace

CreateAttachmentRequestHandler::CreateAttachmentRequestHandler(const CreateAttachmentRequest& request)
    : m_request(request)
{
}

Response* CreateAttachmentRequestHandler::handle()
{
    TextMessageEngine* textMessages = server()->engine()->textMessageEngine();
    TextMessage textMessage = m_request.textMessageId() == LastTextMessageOfRequester
                                  ? textMessages->lastTextMessageByUserIdAndRoomId(userId(), m_request.roomId())
                                  : textMessages->findTextMessageByTextMessageId(m_request.textMessageId());
    if (textMessage.isNull()) {
        qCritical().noquote() << "Attempt to create attachments for non-existent TextMessage.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    const Attachment attachment = server()->engine()->attachmentEngine()->createAttachment(
        textMessage.textMessageId(), m_request.fileName(), m_request.fileSize());
    if (attachment.isNull()) {
        qCritical().noquote() << "Cannot create Attachment.";
        return new CreateAttachmentResponse(m_request.requestId(), Attachment());
    }
    textMessage.makeUnread(userId());
    textMessages->updateTextMessage(textMessage);
    return new CreateAttachmentResponse(m_request.requestId(), attachment);
}

}  // namespace network_message_processor_impl
