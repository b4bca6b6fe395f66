/*
 * Answers from two sources: the engine tells whether the attachment exists, the file system
 * whether its file does and how large it is. An unknown attachment and a known one without a file
 * get the same answer, false with size 0; only the log tells them apart.
 */
#include "AttachmentEngine.h"
#include "AttachmentFileInfoRequest.h"
#include "AttachmentFileInfoResponse.h"
#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "LogRateLimiter.h"
#include "RequestHandlerOf.h"

#include <QDebug>
#include <QFileInfo>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Whether the server holds a file for an attachment and how many bytes of it, to resume an upload.
class AttachmentFileInfoRequestHandler : public RequestHandlerOf<AttachmentFileInfoRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentFileInfoRequestHandler::handle()
{
    const qint64 attachmentId = m_request.attachmentId();
    if (server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        // Static, so that all handler objects share one limit; a member would start afresh with
        // each request.
        static LogRateLimiter limiter(QStringLiteral("File infos of unknown attachments"));
        if (limiter.allow())
            qCritical().noquote() << QStringLiteral("Attachment not fount by attachmentId=") +
                                         QString::number(attachmentId);
        return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, false, 0);
    }
    // The size is read from disk at the time of the request: with 4096 bytes stored so far, the
    // answer is true and 4096.
    const QFileInfo file(AttachmentFileStorage::instance(server())->attachmentFilePathName(attachmentId));
    const bool isFile = file.isFile();
    return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, isFile, isFile ? file.size() : 0);
}

CALYTE_REQUEST_HANDLER(AttachmentFileInfoRequestHandler)

}  // namespace network_message_processor_impl
