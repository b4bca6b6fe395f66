/*
 * Carries one upload chunk from request to response, over as many passes as the file needs to take
 * it. Each pass looks the attachment up afresh, writes through the pooled file at m_chunkOffset,
 * then drops the written bytes and advances the offset by the same count. Every end of the work in
 * startAndDeleteLater goes through finalize, which answers and schedules the deletion. The signal
 * from the destructor is what lets the queue start the next routine of the same attachment.
 */
#include "AppendAttachmentChunkRoutine.h"

#include "AttachmentFile.h"
#include "AttachmentFilePool.h"
#include "AttachmentFileStorageImpl.h"
#include "AttachmentUploadProgressEventSender.h"
#include "Engine.h"
#include "EngineError.h"
#include "GreenTimer.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AppendAttachmentChunkRoutine::AppendAttachmentChunkRoutine(
    AttachmentFileStorageImpl* storage, const client_server_protocol::AppendAttachmentChunkRequest& request)
    : m_storage(storage)
    , m_requestId(request.requestId())
    , m_attachmentId(request.attachmentId())
    , m_chunkOffset(request.chunkOffset())
    , m_chunkData(request.chunkData())
{
}

AppendAttachmentChunkRoutine::~AppendAttachmentChunkRoutine()
{
    // Sent while the members are still alive, because the queue's slot reads attachmentId() from
    // the routine.
    emit isAboutToBeDestroyed(this);
}

void AppendAttachmentChunkRoutine::startAndDeleteLater()
{
    const Attachment attachment =
        m_storage->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qDebug() << "The attachment was deleted during the upload process";
        finalize(AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError);
        return;
    }
    // A chunk queued behind the completing one would rewrite the file while its checksum is taken.
    if (attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress) {
        qCritical() << "Wrong attachment state:" << attachment.attachmentState().name()
                    << "; attachmentId:" << m_attachmentId;
        finalize(AppendAttachmentChunkError::WrongAttachmentStateError);
        return;
    }

    AttachmentFile* file = m_storage->filePool()->getOrCreateAttachmentFile(m_attachmentId);
    qint64 actuallyWritten = 0;
    const AppendAttachmentChunkError error =
        file->writeAttachmentChunk(m_chunkOffset, m_chunkData, attachment.fileSize(), &actuallyWritten);
    if (error != AppendAttachmentChunkError::NoError) {
        finalize(error);
        return;
    }
    // Guards the arithmetic below: a larger count would move the offset past bytes that the chunk
    // never held.
    if (actuallyWritten > m_chunkData.size()) {
        qCritical() << "actuallyWritten > m_chunkData.length()";
        finalize(AppendAttachmentChunkError::FileWriteError);
        return;
    }
    // Of 1000 bytes at offset 4000 with 600 written, 400 bytes at offset 4600 remain for the next
    // pass.
    m_chunkData.remove(0, actuallyWritten);
    m_chunkOffset += actuallyWritten;
    if (!m_chunkData.isEmpty()) {
        // The routine stays first in its queue list until it is destroyed, so a later chunk cannot
        // overtake the rest of this one.
        GreenTimer::singleShot(0, this, &AppendAttachmentChunkRoutine::startAndDeleteLater);
        return;
    }
    onChunkDataHasWrittenCompletely();
    finalize(AppendAttachmentChunkError::NoError);
}

void AppendAttachmentChunkRoutine::finalize(const AppendAttachmentChunkError& error)
{
    emit m_storage->appendAttachmentChunkDone(
        client_server_protocol::AppendAttachmentChunkResponse(m_requestId, m_attachmentId, error));
    // Lets appendAttachmentChunk delete a routine that ended within its call; a direct delete also
    // drops the pending deleteLater.
    m_isFinished = true;
    deleteLater();
}

void AppendAttachmentChunkRoutine::onChunkDataHasWrittenCompletely()
{
    AttachmentEngine* attachmentEngine = m_storage->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical() << EngineError::msgAttachmentNotFoundByAttachmentId(m_attachmentId);
        return;
    }
    AttachmentUploadProgressEventSender::instance(m_storage->server())
        ->onAttachmentChunkAppended(m_attachmentId, m_chunkOffset);
    // The offset is now the end of the written data: a last chunk of 1000 bytes at 4000 gives
    // 5000, which completes a file announced with 5000 bytes.
    if (m_chunkOffset == attachment.fileSize()) {
        // Set before the check starts, so that the check's outcome replaces this state and not the
        // other way round.
        attachmentEngine->updateAttachmentState(m_attachmentId,
                                                AttachmentState::ChecksumVerificationOnServerSideInProgress);
        m_storage->verifyAttachment(m_attachmentId, {}, nullptr, {});
    }
}

}  // namespace attachment_file_storage_impl
