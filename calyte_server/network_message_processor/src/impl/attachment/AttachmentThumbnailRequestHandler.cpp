/*
 * Reads an attachment's thumbnail through the storage and answers with its bytes, or with an error
 * text and no bytes if the read fails. The attachment id is echoed in both cases.
 */
#include "AttachmentFileStorage.h"
#include "AttachmentThumbnailRequest.h"
#include "AttachmentThumbnailResponse.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The stored thumbnail image of an attachment.
class AttachmentThumbnailRequestHandler : public RequestHandlerOf<AttachmentThumbnailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentThumbnailRequestHandler::handle()
{
    // Filled by the storage through the pointer and sent only if the call returned true, so
    // whatever a failed read left here is not passed on.
    QByteArray data;
    if (!AttachmentFileStorage::instance(server())->attachmentThumbnail(m_request.attachmentId(), &data))
        return new AttachmentThumbnailResponse(m_request.requestId(),
                                               ResponseError(QStringLiteral("Cannot read attachment thumbnail")),
                                               m_request.attachmentId(), QByteArray());
    return new AttachmentThumbnailResponse(m_request.requestId(), ResponseError(), m_request.attachmentId(), data);
}

CALYTE_REQUEST_HANDLER(AttachmentThumbnailRequestHandler)

}  // namespace network_message_processor_impl
