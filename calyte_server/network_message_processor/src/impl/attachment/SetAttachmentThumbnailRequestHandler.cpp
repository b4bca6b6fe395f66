#include "SetAttachmentThumbnailRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetAttachmentThumbnailRequestHandler::SetAttachmentThumbnailRequestHandler(const SetAttachmentThumbnailRequest& request)
    : m_request(request)
{
}

Response* SetAttachmentThumbnailRequestHandler::handle()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    // No file beside an attachment that does not exist: nothing would ever remove it.
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::msgAttachmentNotFoundByAttachmentId(m_request.attachmentId());
        return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError());
    }
    if (AttachmentFileStorage::instance(server())
            ->setAttachmentThumbnail(m_request.attachmentId(), m_request.thumbnailImageData())) {
        AttachmentFieldChanges changes;
        changes.hasThumbnail = true;
        writeBackAttachment(server()->engine(), attachment, changes);
    } else {
        qCritical().noquote() << "Cannot set attachment thumbnail";
    }
    return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
