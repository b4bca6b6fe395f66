#include "RenameAttachmentRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

RenameAttachmentRequestHandler::RenameAttachmentRequestHandler(const RenameAttachmentRequest& request)
    : m_request(request)
{
}

Response* RenameAttachmentRequestHandler::handle()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new RenameAttachmentResponse(
            m_request.requestId(),
            ResponseError(EngineError::msgAttachmentNotFoundByAttachmentId(m_request.attachmentId())));
    const QString fileName = m_request.attachmentFileName().trimmed();
    if (fileName.isEmpty())
        return new RenameAttachmentResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Attachment filename cannot be empty")));
    AttachmentFieldChanges changes;
    changes.fileName = fileName;
    writeBackAttachment(server()->engine(), attachment, changes);
    return new RenameAttachmentResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
