#include "AttachmentFileInfoRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentFileInfoResponse.h"
#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "Engine.h"

#include <QDebug>
#include <QFileInfo>

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentFileInfoRequestHandler::AttachmentFileInfoRequestHandler(const AttachmentFileInfoRequest& request)
    : m_request(request)
{
}

Response* AttachmentFileInfoRequestHandler::handle()
{
    const qint64 attachmentId = m_request.attachmentId();
    if (server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        qCritical().noquote() << QStringLiteral("Attachment not fount by attachmentId=") +
                                     QString::number(attachmentId);
        return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, false, 0);
    }
    const QFileInfo file(AttachmentFileStorage::instance(server())->attachmentFilePathName(attachmentId));
    const bool isFile = file.isFile();
    return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, isFile, isFile ? file.size() : 0);
}

}  // namespace network_message_processor_impl
