#include "ChecksumVerificationResumer.h"

#include "AttachmentChecksumCalculator.h"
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
            (new AttachmentChecksumCalculator(attachment.attachmentId(), m_storage))
                ->startResumedAndDeleteWhenFinished();
        }
    }
    if (m_nextRoomIndex < m_roomIds.size())
        QTimer::singleShot(0, this, &ChecksumVerificationResumer::onPass);
    else
        deleteLater();
}

}  // namespace attachment_file_storage_impl
