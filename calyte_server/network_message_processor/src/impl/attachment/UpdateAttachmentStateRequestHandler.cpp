#include "UpdateAttachmentStateRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

UpdateAttachmentStateRequestHandler::UpdateAttachmentStateRequestHandler(const UpdateAttachmentStateRequest& request)
    : m_request(request)
{
}

Response* UpdateAttachmentStateRequestHandler::handle()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new UpdateAttachmentStateResponse(
            m_request.requestId(), ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
        return new UpdateAttachmentStateResponse(
            m_request.requestId(), ResponseError(QStringLiteral("AttachmentState is in it's final state.")));
    // Only the server's verification leads to 15; while it reads the file, the state is its own.
    if (attachment.attachmentState() == AttachmentState::ChecksumVerificationOnServerSideInProgress ||
        m_request.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
        return new UpdateAttachmentStateResponse(
            m_request.requestId(), ResponseError(QStringLiteral("AttachmentState is set by the server.")));
    AttachmentFieldChanges changes;
    changes.attachmentState = m_request.attachmentState();
    writeBackAttachment(server()->engine(), attachment, changes);
    return new UpdateAttachmentStateResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
