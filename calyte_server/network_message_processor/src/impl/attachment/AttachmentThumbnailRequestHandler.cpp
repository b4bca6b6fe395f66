#include "AttachmentThumbnailRequestHandler.h"

#include "AttachmentFileStorage.h"
#include "AttachmentThumbnailResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentThumbnailRequestHandler::AttachmentThumbnailRequestHandler(const AttachmentThumbnailRequest& request)
    : m_request(request)
{
}

Response* AttachmentThumbnailRequestHandler::handle()
{
    QByteArray data;
    if (!AttachmentFileStorage::instance(server())->attachmentThumbnail(m_request.attachmentId(), &data))
        return new AttachmentThumbnailResponse(m_request.requestId(),
                                               ResponseError(QStringLiteral("Cannot read attachment thumbnail")),
                                               m_request.attachmentId(), QByteArray());
    return new AttachmentThumbnailResponse(m_request.requestId(), ResponseError(), m_request.attachmentId(), data);
}

}  // namespace network_message_processor_impl
