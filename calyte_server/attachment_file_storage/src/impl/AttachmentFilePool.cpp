/*
 * Keeps attachment files by id for reuse and deletes each one when its own idle timer fires. The
 * timer is a child of its file and is found by object name, so it needs no table of its own and
 * goes with the file on an explicit removal. A returned file is for use at once: without another
 * request in time the pool deletes it.
 */
#include "AttachmentFilePool.h"

#include "AttachmentFile.h"
#include "AttachmentStorageUtil.h"
#include "GreenTimer.h"

#include <QDebug>

namespace attachment_file_storage_impl {

namespace {
const QString kTimeoutTimerName = QStringLiteral("timeoutTimer");
}

AttachmentFilePool::AttachmentFilePool(const QString& attachmentsDir, QObject* parent)
    : QObject(parent)
    , m_attachmentsDir(attachmentsDir)
{
}

AttachmentFilePool::~AttachmentFilePool()
{
    // The files have no parent, so the pool has to delete them itself.
    qDeleteAll(m_files);
}

AttachmentFile* AttachmentFilePool::getOrCreateAttachmentFile(qint64 attachmentId)
{
    AttachmentFile* file = m_files.value(attachmentId);
    if (file == nullptr) {
        // This opens nothing yet: the handle is opened by the first read or write.
        file = new AttachmentFile(attachmentId,
                                  AttachmentStorageUtil::attachmentFilePathName(attachmentId, m_attachmentsDir));
        m_files.insert(attachmentId, file);
    }
    resetTimeout(file);
    return file;
}

void AttachmentFilePool::resetTimeout(AttachmentFile* file)
{
    auto* timer = file->findChild<GreenTimer*>(kTimeoutTimerName, Qt::FindDirectChildrenOnly);
    if (timer == nullptr) {
        timer = new GreenTimer(file);
        timer->setObjectName(kTimeoutTimerName);
        timer->setSingleShot(true);
        timer->setInterval(m_idleCloseIntervalMs);
        connect(timer, &GreenTimer::timeout, this, &AttachmentFilePool::onAttachmentFileTimeout);
    }
    // At 5000 ms, uses at 0 and 3000 ms close the file at 8000 ms.
    timer->start();
}

void AttachmentFilePool::removeAttachmentFile(qint64 attachmentId)
{
    // take() gives null for an id that is not pooled, and deleting null does nothing.
    delete m_files.take(attachmentId);
}

void AttachmentFilePool::onAttachmentFileTimeout()
{
    auto* timer = qobject_cast<GreenTimer*>(sender());
    if (timer == nullptr) {
        qCritical() << "GreenTimer type expected";
        return;
    }
    auto* file = qobject_cast<AttachmentFile*>(timer->parent());
    if (file == nullptr) {
        qCritical() << "AttachmentFile type expected";
        return;
    }
    // Removed first, so that the hash does not keep a pointer to a deleted file.
    m_files.remove(file->attachmentId());
    // The timer is the signal's sender: it outlives the file until the signal returns.
    timer->setParent(nullptr);
    delete file;
    timer->deleteLater();
}

}  // namespace attachment_file_storage_impl
