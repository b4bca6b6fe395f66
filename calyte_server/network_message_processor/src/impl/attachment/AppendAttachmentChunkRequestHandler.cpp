/*
 * Takes one chunk of an upload from the request to its answer. The start method checks the
 * attachment's record, subscribes to the storage's completion signal and hands the chunk over; the
 * slot later picks out its own completion, marks the attachment as failed if the storage reported
 * an error, and answers. Every way of ending the request goes through finalize with one response.
 */
#include "AppendAttachmentChunkRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "AttachmentWriteBack.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void AppendAttachmentChunkRequestHandler::startAndDeleteLater()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    // Checked before the state, since a null attachment has no state worth reading.
    if (attachment.isNull()) {
        finalize(new AppendAttachmentChunkResponse(m_request.requestId(), m_request.attachmentId(),
                                                   AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError));
        return;
    }
    // State 8 is set with the client's checksum, which the finished file is verified against.
    if (attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress) {
        finalize(new AppendAttachmentChunkResponse(m_request.requestId(), m_request.attachmentId(),
                                                   AppendAttachmentChunkError::WrongAttachmentStateError));
        return;
    }
    AttachmentFileStorage* storage = AttachmentFileStorage::instance(server());
    // Connected before the append is started, so that a completion emitted from within
    // appendAttachmentChunk would still reach the slot.
    connect(storage, &AttachmentFileStorage::appendAttachmentChunkDone, this,
            &AppendAttachmentChunkRequestHandler::onAppendAttachmentChunkDone);
    storage->appendAttachmentChunk(m_request);
}

void AppendAttachmentChunkRequestHandler::onAppendAttachmentChunkDone(const AppendAttachmentChunkResponse& response)
{
    // Request ids are numbered by each client: two clients' uploads may wait under the same one.
    if (m_isDone || response.requestId() != m_request.requestId() ||
        response.attachmentId() != m_request.attachmentId())
        return;
    // Set first, so that another completion with the same two ids returns at the check above and
    // cannot finalize twice.
    m_isDone = true;
    disconnect(AttachmentFileStorage::instance(server()), nullptr, this, nullptr);

    // The attachment is looked up afresh, since the copy read at the start may be out of date by
    // the time the storage is done.
    if (response.error() != AppendAttachmentChunkError::NoError) {
        // A deleted attachment stays deleted, one that has moved on keeps its state.
        const Attachment attachment =
            server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
        if (!attachment.isNull() &&
            attachment.attachmentState() == AttachmentState::UploadFromClientToServerInProgress) {
            // Only the state is set, so the file name, checksum and thumbnail flag are written
            // back as just found.
            AttachmentFieldChanges changes;
            changes.attachmentState = AttachmentState::UploadFromClientToServerFailed;
            writeBackAttachment(server()->engine(), attachment, changes);
        }
    }
    finalize(new AppendAttachmentChunkResponse(response));
}

CALYTE_REQUEST_HANDLER(AppendAttachmentChunkRequestHandler)

}  // namespace network_message_processor_impl
