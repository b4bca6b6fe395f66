/*
 * Looks the attachment up by id, checks the new name and hands both to writeBackAttachment, which
 * stores the record with a new last-modified time. An unknown id or an empty name is answered with
 * an error before anything is written.
 */
#include "AttachmentEngine.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RenameAttachmentRequest.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Gives an attachment a new file name, trimmed of white space.
class RenameAttachmentRequestHandler : public RequestHandlerOf<RenameAttachmentRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* RenameAttachmentRequestHandler::handle()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull())
        return new RenameAttachmentResponse(
            m_request.requestId(),
            ResponseError(EngineError::msgAttachmentNotFoundByAttachmentId(m_request.attachmentId())));
    // Trimming comes before the empty check, so a name of blanks alone is refused like an empty
    // one, while " a.txt " is stored as "a.txt".
    const QString fileName = m_request.attachmentFileName().trimmed();
    if (fileName.isEmpty())
        return new RenameAttachmentResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Attachment filename cannot be empty")));
    AttachmentFieldChanges changes;
    // The other optionals stay unset, which keeps the state, checksum and thumbnail flag as
    // stored.
    changes.fileName = fileName;
    writeBackAttachment(server()->engine(), attachment, changes);
    return new RenameAttachmentResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(RenameAttachmentRequestHandler)

}  // namespace network_message_processor_impl
