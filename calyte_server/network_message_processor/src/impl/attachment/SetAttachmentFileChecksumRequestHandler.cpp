#include "SetAttachmentFileChecksumRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetAttachmentFileChecksumRequestHandler::SetAttachmentFileChecksumRequestHandler(
    const SetAttachmentFileChecksumRequest& request)
    : m_request(request)
{
}

Response* SetAttachmentFileChecksumRequestHandler::handle()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new SetAttachmentFileChecksumResponse(
            m_request.requestId(), ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    // The server verifies the upload against the first checksum; a second one could replace it.
    if (!attachment.fileChecksum().isEmpty())
        return new SetAttachmentFileChecksumResponse(m_request.requestId(),
                                                     ResponseError(QStringLiteral("Attachment already has checksum")));
    AttachmentFieldChanges changes;
    changes.fileChecksum = m_request.attachmentFileChecksum();
    changes.attachmentState = AttachmentState::UploadFromClientToServerInProgress;
    writeBackAttachment(server()->engine(), attachment, changes);
    return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
