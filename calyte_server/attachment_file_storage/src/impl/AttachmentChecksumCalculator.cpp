/*
 * Hashes a stored attachment file and turns the result into the attachment's next state. The path
 * goes to a FileHashCalculator, whose progress is passed on to the room's connections and whose
 * final signal decides between ready, failed and mismatch. The attachment is looked up again on
 * each signal, as it may be deleted while the hash is computed. Both report and stop empty m_done
 * when they use it, so the receiver hears at most one outcome, and none once it is destroyed.
 */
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
#include <QMetaObject>
#include <utility>

namespace attachment_file_storage_impl {

AttachmentFileStorage::HashPathHook& AttachmentChecksumCalculator::hashPathHook()
{
    // One hook shared by all calculators, built on the first call; the returned reference lets a
    // caller replace it.
    static AttachmentFileStorage::HashPathHook hook;
    return hook;
}

AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId, AttachmentFileStorageImpl* storage,
                                                           const AttachmentFileStorage::VerificationOptions& options,
                                                           QObject* receiver,
                                                           AttachmentFileStorage::VerificationDone done)
    : QObject(storage)
    , m_attachmentId(attachmentId)
    , m_storage(storage)
    , m_server(storage->server())
    , m_options(options)
    , m_receiver(receiver)
    , m_done(std::move(done))
    , m_registry(storage->checksumChecks())
{
    // From here until the destructor the registry can find this check and stop it.
    m_registry->add(this);
}

AttachmentChecksumCalculator::~AttachmentChecksumCalculator()
{
    if (!m_registry.isNull())
        m_registry->remove(this);
}

void AttachmentChecksumCalculator::startAndDeleteWhenFinished()
{
    QString path = m_storage->attachmentFilePathName(m_attachmentId);
    // The hook changes only which file is hashed: the mismatch message below still names the
    // stored path.
    if (hashPathHook())
        path = hashPathHook()(path);
    m_fileHashCalculator = new FileHashCalculator(path, this);
    // Both signals are connected before the start, so that an early result is not lost.
    connect(m_fileHashCalculator, &FileHashCalculator::progress, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorProgress);
    connect(m_fileHashCalculator, &FileHashCalculator::finished, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorFinished);
    m_fileHashCalculator->startAndDeleteWhenFinished();
}

void AttachmentChecksumCalculator::stop()
{
    // At once rather than with this object: a report already queued must not arrive meanwhile.
    delete m_fileHashCalculator;
    // With the pointer null a repeated stop() deletes nothing, and neither does one that comes
    // after the hash has finished.
    m_fileHashCalculator = nullptr;
    deleteLater();
    // Not from within the engine's event that stopped the check.
    if (m_done && !m_receiver.isNull()) {
        // The callback moves into the lambda, which leaves m_done empty for report. The receiver
        // is the context of the call, so Qt drops it if the receiver is destroyed before delivery.
        QMetaObject::invokeMethod(
            m_receiver, [done = std::exchange(m_done, {})] { done(Outcome::Deleted); }, Qt::QueuedConnection);
    }
}

void AttachmentChecksumCalculator::report(Outcome outcome)
{
    // m_done is emptied before the callback runs, so a callback that leads back here finds nothing
    // to repeat.
    if (m_done && !m_receiver.isNull())
        std::exchange(m_done, {})(outcome);
}

void AttachmentChecksumCalculator::onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal)
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        if (m_options.logsFailures)
            qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        stop();
        return;
    }
    // The event type is the upload's, but the count is of bytes hashed, not of bytes received.
    ConnectionSelector(m_server).connectionsByRoomId(attachment.roomId()).sendToAll(
        client_server_protocol::AttachmentUploadProgressEvent(m_attachmentId, bytesDone));
}

void AttachmentChecksumCalculator::onFileHashCalculatorFinished(const QByteArray& hash, const QString& errorText)
{
    // The hash calculator deletes itself after this signal.
    m_fileHashCalculator = nullptr;
    // Deferred to the event loop, so the rest of this slot can still use the members.
    deleteLater();
    // An empty hash means that hashing failed, since even a file of zero length has a digest that
    // is not empty.
    if (hash.isEmpty() && m_options.logsFailures)
        qCritical().noquote() << errorText;

    AttachmentEngine* attachmentEngine = m_server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        if (m_options.logsFailures)
            qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        report(Outcome::Deleted);
        return;
    }
    if (hash.isEmpty()) {
        // Failed, not left in verification, where no client would ever see the file.
        attachmentEngine->updateAttachmentState(m_attachmentId,
                                                AttachmentState::ChecksumVerificationOnServerSideFailed);
        report(Outcome::Failed);
        return;
    }
    // Without this option an attachment with no declared checksum falls through to the comparison
    // below and ends as a mismatch, because the hash is not empty here.
    if (m_options.adoptsServerHashWithoutChecksum && attachment.fileChecksum().isEmpty()) {
        // State and checksum change in one update, so the attachment is not seen as ready without
        // its checksum. The other values are carried over from the lookup above, except for the
        // last time, which is now.
        attachmentEngine->updateAttachment(
            Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                       AttachmentState::ReadyForDownloadFromServerToClient, attachment.fileName(),
                       attachment.fileSize(), hash, attachment.properties(), attachment.createdUtcMillis(),
                       QDateTime::currentMSecsSinceEpoch()));
        report(Outcome::Ready);
        return;
    }
    if (hash == attachment.fileChecksum()) {
        // The state is written before the report, so that a receiver that looks the attachment up
        // finds the new state.
        attachmentEngine->updateAttachmentState(m_attachmentId, AttachmentState::ReadyForDownloadFromServerToClient);
        report(Outcome::Ready);
        return;
    }
    // The file the client declared is not the one stored: it never becomes ready.
    const AttachmentState state = AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine->updateAttachmentState(m_attachmentId, state);
    if (m_options.logsFailures)
        qCritical() << state.name() << ":" << attachment.fileName() << ":"
                    << m_storage->attachmentFilePathName(m_attachmentId);
    report(Outcome::Mismatch);
}

}  // namespace attachment_file_storage_impl
