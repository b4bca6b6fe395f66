#include "AttachmentChecksumCalculator.h"

#include "AttachmentFileStorageImpl.h"
#include "AttachmentUploadProgressEvent.h"
#include "CalyteServer.h"
#include "ChecksumCheckRegistry.h"
#include "ConnectionSelector.h"
#include "Engine.h"
#include "FileHashCalculator.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

namespace attachment_file_storage_impl {

AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId, AttachmentFileStorageImpl* storage)
    : QObject(storage)
    , m_attachmentId(attachmentId)
    , m_storage(storage)
    , m_server(storage->server())
    , m_registry(storage->checksumChecks())
{
    m_registry->add(this);
}

AttachmentChecksumCalculator::~AttachmentChecksumCalculator()
{
    if (!m_registry.isNull())
        m_registry->remove(this);
}

void AttachmentChecksumCalculator::startAndDeleteWhenFinished()
{
    m_fileHashCalculator = new FileHashCalculator(m_storage->attachmentFilePathName(m_attachmentId), this);
    connect(m_fileHashCalculator, &FileHashCalculator::progress, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorProgress);
    connect(m_fileHashCalculator, &FileHashCalculator::finished, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorFinished);
    m_fileHashCalculator->startAndDeleteWhenFinished();
}

void AttachmentChecksumCalculator::startResumedAndDeleteWhenFinished()
{
    m_isResumed = true;
    AttachmentEngine* attachmentEngine = m_server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    // A missing file fails in the hash, which reports it.
    const QFileInfo file(m_storage->attachmentFilePathName(m_attachmentId));
    if (!attachment.isNull() && file.exists() && file.size() != attachment.fileSize()) {
        deleteLater();
        qCritical() << "Attachment file incomplete for attachmentId=" << m_attachmentId << ":" << file.size()
                    << "of" << attachment.fileSize() << "bytes";
        attachmentEngine->updateAttachmentState(m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideFailed);
        return;
    }
    startAndDeleteWhenFinished();
}

void AttachmentChecksumCalculator::stop()
{
    // At once rather than with this object: a report already queued must not arrive meanwhile.
    delete m_fileHashCalculator;
    m_fileHashCalculator = nullptr;
    deleteLater();
}

void AttachmentChecksumCalculator::onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal)
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        stop();
        return;
    }
    ConnectionSelector(m_server).connectionsByRoomId(attachment.roomId()).sendToAll(
        client_server_protocol::AttachmentUploadProgressEvent(m_attachmentId, bytesDone));
}

void AttachmentChecksumCalculator::onFileHashCalculatorFinished(const QByteArray& hash, const QString& errorText)
{
    // The hash calculator deletes itself after this signal.
    m_fileHashCalculator = nullptr;
    deleteLater();
    if (hash.isEmpty())
        qCritical().noquote() << errorText;

    AttachmentEngine* attachmentEngine = m_server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        return;
    }
    if (hash.isEmpty()) {
        attachmentEngine->updateAttachmentState(m_attachmentId,
                                                AttachmentState::ChecksumVerificationOnServerSideFailed);
        return;
    }
    if (m_isResumed && attachment.fileChecksum().isEmpty()) {
        attachmentEngine->updateAttachment(
            Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                       AttachmentState::ReadyForDownloadFromServerToClient, attachment.fileName(),
                       attachment.fileSize(), hash, attachment.properties(), attachment.createdUtcMillis(),
                       QDateTime::currentMSecsSinceEpoch()));
        return;
    }
    const AttachmentState state = hash == attachment.fileChecksum()
                                      ? AttachmentState::ReadyForDownloadFromServerToClient
                                      : AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine->updateAttachmentState(m_attachmentId, state);
    if (state == AttachmentState::ChecksumVerificationOnServerSideMismatch)
        qCritical() << state.name() << ":" << attachment.fileName() << ":"
                    << m_storage->attachmentFilePathName(m_attachmentId);
}

}  // namespace attachment_file_storage_impl
