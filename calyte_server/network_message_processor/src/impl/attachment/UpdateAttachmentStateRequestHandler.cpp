#include "AttachmentEngine.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "UpdateAttachmentStateRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets an attachment's transfer state as the client asks, but for the states the server owns:
// nothing changes out of the final state 15, while the server verifies (12), or into 15.
class UpdateAttachmentStateRequestHandler : public RequestHandlerOf<UpdateAttachmentStateRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

namespace {

bool isSetByServerOnly(const AttachmentState& state)
{
    switch (state.value()) {
    case AttachmentState::ChecksumVerificationOnServerSideInProgress:
    case AttachmentState::ChecksumVerificationOnServerSideMismatch:
    case AttachmentState::ChecksumVerificationOnServerSideFailed:
    case AttachmentState::ReadyForDownloadFromServerToClient:
        return true;
    case AttachmentState::Initial:
    case AttachmentState::ChecksumCalculationOnClientSideInProgress:
    case AttachmentState::ChecksumCalculationOnClientSideFailed:
    case AttachmentState::UploadFromClientToServerInProgress:
    case AttachmentState::UploadFromClientToServerFailed:
        break;
    }
    return false;
}

}  // namespace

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
    // The verification and its outcomes are the server's to set; while it reads the file, the
    // state is its own.
    if (attachment.attachmentState() == AttachmentState::ChecksumVerificationOnServerSideInProgress ||
        isSetByServerOnly(m_request.attachmentState()))
        return new UpdateAttachmentStateResponse(
            m_request.requestId(), ResponseError(QStringLiteral("AttachmentState is set by the server.")));
    AttachmentFieldChanges changes;
    changes.attachmentState = m_request.attachmentState();
    writeBackAttachment(server()->engine(), attachment, changes);
    return new UpdateAttachmentStateResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(UpdateAttachmentStateRequestHandler)

}  // namespace network_message_processor_impl
