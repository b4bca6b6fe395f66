/*
 * Accepts a checksum for an attachment that has none yet and writes it back together with the
 * upload state. An unknown id, or a record that already holds a checksum, is answered with an
 * error and leaves the record untouched.
 */
#include "AttachmentEngine.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "SetAttachmentFileChecksumRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Records the client's checksum of the file once and opens the upload (state 8).
class SetAttachmentFileChecksumRequestHandler : public RequestHandlerOf<SetAttachmentFileChecksumRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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
    // Checksum and state travel in one write, so the record never shows the upload as open while
    // its checksum is still to be stored.
    AttachmentFieldChanges changes;
    changes.fileChecksum = m_request.attachmentFileChecksum();
    // UpdateAttachmentStateRequestHandler lets clients set this state too, as it is not among the
    // server's own; here it follows from the checksum without a second request.
    changes.attachmentState = AttachmentState::UploadFromClientToServerInProgress;
    writeBackAttachment(server()->engine(), attachment, changes);
    return new SetAttachmentFileChecksumResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetAttachmentFileChecksumRequestHandler)

}  // namespace network_message_processor_impl
