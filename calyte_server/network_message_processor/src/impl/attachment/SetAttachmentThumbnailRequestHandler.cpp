/*
 * Hands the image to AttachmentFileStorage first and sets hasThumbnail on the record only if that
 * succeeded. Both failures, an unknown attachment and a failed store, go to the server's log
 * alone, so the client cannot tell from the response whether the thumbnail was kept.
 */
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "LogRateLimiter.h"
#include "RequestHandlerOf.h"
#include "SetAttachmentThumbnailRequest.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores an attachment's thumbnail image and flags the record; always answered without error.
class SetAttachmentThumbnailRequestHandler : public RequestHandlerOf<SetAttachmentThumbnailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetAttachmentThumbnailRequestHandler::handle()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    // No file beside an attachment that does not exist: nothing would ever remove it.
    if (attachment.isNull()) {
        // Static, so that all requests share one limiter; one created per call would start afresh
        // each time and hold nothing back.
        static LogRateLimiter limiter(QStringLiteral("Thumbnails of unknown attachments"));
        if (limiter.allow())
            qCritical().noquote() << EngineError::msgAttachmentNotFoundByAttachmentId(m_request.attachmentId());
        return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError());
    }
    if (AttachmentFileStorage::instance(server())
            ->setAttachmentThumbnail(m_request.attachmentId(), m_request.thumbnailImageData())) {
        // The flag follows the stored image, so clients are not told of a thumbnail that could not
        // be saved. Replacing an earlier thumbnail writes true over true, yet still renews the
        // last-modified time.
        AttachmentFieldChanges changes;
        changes.hasThumbnail = true;
        writeBackAttachment(server()->engine(), attachment, changes);
    } else {
        // The record is not written here, so the flag keeps its earlier value.
        qCritical().noquote() << "Cannot set attachment thumbnail";
    }
    return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetAttachmentThumbnailRequestHandler)

}  // namespace network_message_processor_impl
