#include "ChecksumVerificationResumer.h"

#include "AttachmentFileStorageImpl.h"
#include "Engine.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace attachment_file_storage_impl {

void ChecksumVerificationResumer::removePartialCopies(const QString& filePath)
{
    // A copy into place is written beside its target under the target's name and a suffix of
    // six characters; a run that ended during it left that file.
    const QFileInfo target(filePath);
    const QDir dir = target.absoluteDir();
    const QStringList leftovers =
        dir.entryList({target.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : leftovers) {
        if (QFile::remove(dir.filePath(name)))
            qInfo().noquote() << "Partial copy removed:" << dir.filePath(name);
    }
}

void ChecksumVerificationResumer::verify(const Attachment& attachment)
{
    // A file not of the attachment's size fails unhashed; a missing one fails in the hash, which
    // reports it. Without a checksum (nobody gave one) the server's SHA-1 of the whole file is taken.
    const qint64 attachmentId = attachment.attachmentId();
    const QFileInfo file(m_storage->attachmentFilePathName(attachmentId));
    if (file.exists() && file.size() != attachment.fileSize()) {
        qCritical() << "Attachment file incomplete for attachmentId=" << attachmentId << ":" << file.size() << "of"
                    << attachment.fileSize() << "bytes";
        m_storage->engine()->attachmentEngine()->updateAttachmentState(
            attachmentId, AttachmentState::ChecksumVerificationOnServerSideFailed);
        return;
    }
    AttachmentFileStorage::VerificationOptions options;
    options.adoptsServerHashWithoutChecksum = true;
    m_storage->verifyAttachment(attachmentId, options, nullptr, {});
}

ChecksumVerificationResumer::ChecksumVerificationResumer(AttachmentFileStorageImpl* storage)
    : QObject(storage)
    , m_storage(storage)
{
}

void ChecksumVerificationResumer::startAndDeleteWhenFinished()
{
    m_roomIds = m_storage->engine()->roomEngine()->allRooms().roomIds();
    QTimer::singleShot(0, this, &ChecksumVerificationResumer::onPass);
}

void ChecksumVerificationResumer::onPass()
{
    AttachmentEngine* attachmentEngine = m_storage->engine()->attachmentEngine();
    const qsizetype end = qMin(m_nextRoomIndex + kRoomsPerPass, m_roomIds.size());
    for (; m_nextRoomIndex < end; ++m_nextRoomIndex) {
        const FlatSet<qint64> attachmentIds =
            attachmentEngine->attachmentIdToLastModifiedMap(m_roomIds.at(m_nextRoomIndex)).entityIds();
        if (attachmentIds.isEmpty())
            continue;
        for (const Attachment& attachment : attachmentEngine->attachmentsByAttachmentIds(attachmentIds)) {
            if (attachment.attachmentState() != AttachmentState::ChecksumVerificationOnServerSideInProgress)
                continue;
            qInfo() << "Checksum verification restarted for attachmentId:" << attachment.attachmentId();
            removePartialCopies(m_storage->attachmentFilePathName(attachment.attachmentId()));
            verify(attachment);
        }
    }
    if (m_nextRoomIndex < m_roomIds.size())
        QTimer::singleShot(0, this, &ChecksumVerificationResumer::onPass);
    else
        deleteLater();
}

}  // namespace attachment_file_storage_impl
