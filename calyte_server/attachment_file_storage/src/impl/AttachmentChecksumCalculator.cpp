#include "AttachmentChecksumCalculator.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentFileStorageImpl.h"
#include "AttachmentUploadProgressEvent.h"
#include "CalyteServer.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "FileHashCalculator.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomMembersMessageSender.h"
#include "UserDeletedEngineEvent.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId, AttachmentFileStorageImpl* storage)
    : QObject(storage)
    , m_attachmentId(attachmentId)
    , m_storage(storage)
    , m_server(storage->server())
{
    connect(m_server->engine(), &Engine::engineEvent, this, &AttachmentChecksumCalculator::onEngineEvent);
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
    RoomMembersMessageSender::instance(m_server)->sendToRoomMembers(
        attachment.roomId(),
        QSharedPointer<const client_server_protocol::AttachmentUploadProgressEvent>::create(m_attachmentId, bytesDone));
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
    const AttachmentState state = hash == attachment.fileChecksum()
                                      ? AttachmentState::ReadyForDownloadFromServerToClient
                                      : AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine->updateAttachmentState(m_attachmentId, state);
    if (state == AttachmentState::ChecksumVerificationOnServerSideMismatch)
        qCritical() << state.name() << ":" << attachment.fileName() << ":"
                    << m_storage->attachmentFilePathName(m_attachmentId);
}

void AttachmentChecksumCalculator::onEngineEvent(const EngineEvent& event)
{
    // The attachment goes alone or with its user, room or cleared history.
    bool isDeleted = false;
    switch (event.type().value()) {
    case EngineEventType::AttachmentDeleted:
        isDeleted = static_cast<const AttachmentDeletedEngineEvent&>(event).attachmentId() == m_attachmentId;
        break;
    case EngineEventType::UserDeleted:
        isDeleted = static_cast<const UserDeletedEngineEvent&>(event).deletedAttachmentIds().contains(m_attachmentId);
        break;
    case EngineEventType::RoomDeleted:
        isDeleted = static_cast<const RoomDeletedEngineEvent&>(event).deletedAttachmentIds().contains(m_attachmentId);
        break;
    case EngineEventType::ChatHistoryCleared:
        isDeleted =
            static_cast<const ChatHistoryClearedEngineEvent&>(event).deletedAttachmentIds().contains(m_attachmentId);
        break;
    default:
        break;
    }
    if (isDeleted)
        stop();
}

}  // namespace attachment_file_storage_impl
