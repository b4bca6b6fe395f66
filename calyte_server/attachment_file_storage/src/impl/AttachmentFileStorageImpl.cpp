/*
 * Ties the attachment storage together behind one object. Uploaded chunks pass through the routine
 * queue to the file pool, and chunk reads go to the pool directly, so both share one handle per
 * attachment. Whole files, thumbnails and copies bypass the pool and use the path derived from the
 * id. Each verification runs as an object of its own, which deletes itself and leaves its result
 * in the attachment's state and the optional callback.
 */
#include "AttachmentFileStorageImpl.h"

#include "AppendAttachmentChunkRoutine.h"
#include "AttachmentChecksumCalculator.h"
#include "AttachmentFile.h"
#include "AttachmentFilePool.h"
#include "AttachmentStorageUtil.h"
#include "CalyteServer.h"
#include "ChecksumCheckRegistry.h"
#include "ChecksumVerificationResumer.h"
#include "DeletedAttachmentFileRemover.h"
#include "FileCopier.h"
#include "FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace attachment_file_storage_impl {

namespace {

// Read and write for the owner, nothing for the group or others.
const QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Writes the file whole; a file made here is the owner's only, and the replacement keeps that.
bool writeOwnerOnlyFile(const QString& path, const QByteArray& data)
{
    if (!AttachmentStorageUtil::ensurePath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the exists() test, so isCreated
    // is true only for a file made by this call. The file has its narrow mode before any data is
    // in it.
    const bool isCreated = !file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile);
    // Releases the handle before writeAll works on the same path; closing a file that was not
    // opened does no harm.
    file.close();
    if (FileUtil::writeAll(path, data))
        return true;
    // No empty file where there was none.
    if (isCreated)
        file.remove();
    return false;
}

}  // namespace

AttachmentFileStorageImpl::AttachmentFileStorageImpl(CalyteServer* server)
    : AttachmentFileStorage(server)
    , m_server(server)
    , m_engine(server->engine())
    , m_attachmentsDir(server->config().attachmentsDir())
{
    setObjectName(QString::fromLatin1(staticMetaObject.className()));
    m_filePool = new AttachmentFilePool(m_attachmentsDir, this);
    m_deletedAttachmentFileRemover = new DeletedAttachmentFileRemover(this);
    // Has to exist before the resumer starts, because a calculator registers itself here in its
    // constructor.
    m_checksumChecks = new ChecksumCheckRegistry(m_engine, this);
    (new ChecksumVerificationResumer(this))->startAndDeleteWhenFinished();
}

AttachmentFileStorageImpl::~AttachmentFileStorageImpl()
{
    // Ended here, while the members of this class are still alive: QObject deletes its remaining
    // children only after they are gone.
    delete m_deletedAttachmentFileRemover;
}

QString AttachmentFileStorageImpl::attachmentFilePathName(qint64 attachmentId) const
{
    return AttachmentStorageUtil::attachmentFilePathName(attachmentId, m_attachmentsDir);
}

bool AttachmentFileStorageImpl::deleteAttachmentFileAlongWithThumbnail(qint64 attachmentId)
{
    // The handle is closed before the removal. Left open, it can block the deletion on Windows,
    // and on Unix later chunks would go into a file that no longer has a name.
    m_filePool->removeAttachmentFile(attachmentId);
    const QString path = attachmentFilePathName(attachmentId);
    // The thumbnail first, so that the file's removal finds the directories it empties.
    const bool isThumbnailDeleted =
        AttachmentStorageUtil::deleteFile(AttachmentStorageUtil::thumbnailFilePathName(path));
    // Tried even when the thumbnail could not be deleted, which is why the two results are joined
    // only at the end.
    const bool isFileDeleted = AttachmentStorageUtil::deleteFile(path);
    return isThumbnailDeleted && isFileDeleted;
}

void AttachmentFileStorageImpl::appendAttachmentChunk(
    const client_server_protocol::AppendAttachmentChunkRequest& request)
{
    auto* routine = new AppendAttachmentChunkRoutine(this, request);
    m_routineQueue.scheduleExecution(routine);
    // The pointer is still valid, as finalize only schedules the deletion. A routine that has
    // answered is deleted now, which takes it out of the queue before the next chunk arrives; one
    // that waits or is partly written stays with the queue.
    if (routine->isFinished())
        delete routine;
}

client_server_protocol::AttachmentChunkResponse AttachmentFileStorageImpl::attachmentChunk(
    const client_server_protocol::AttachmentChunkRequest& request)
{
    using client_server_protocol::AttachmentChunkResponse;
    using client_server_protocol::ResponseError;

    // The length is the client's: bounded, so that one request cannot make the server read
    // gigabytes into memory for a frame that no reader accepts.
    const int chunkLength = qBound(0, request.dataChunkLength(), kMaxAttachmentChunkLength);
    QByteArray data;
    // Each request also restarts the idle time, so a download in steady steps keeps its handle
    // open.
    AttachmentFile* file = m_filePool->getOrCreateAttachmentFile(request.attachmentId());
    if (!file->readAttachmentChunk(request.dataChunkOffset(), chunkLength, &data))
        return AttachmentChunkResponse(
            request.requestId(), ResponseError(QStringLiteral("Cannot read attachment chunk")),
            request.attachmentId(), request.dataChunkOffset(), QByteArray());
    return AttachmentChunkResponse(request.requestId(), ResponseError(), request.attachmentId(),
                                   request.dataChunkOffset(), data);
}

bool AttachmentFileStorageImpl::setAttachment(qint64 attachmentId, QFile* file)
{
    if (!file->exists())
        return false;
    const QString path = attachmentFilePathName(attachmentId);
    if (!AttachmentStorageUtil::ensurePath(QFileInfo(path).absolutePath()))
        return false;
    // QFile::copy does not overwrite, so this overload returns false when the attachment already
    // has a file, unlike the one that takes the data.
    if (!file->copy(path))
        return false;
    // A copy takes the source's mode.
    QFile::setPermissions(path, kOwnerOnlyFile);
    return true;
}

FileCopier* AttachmentFileStorageImpl::createAttachmentCopier(qint64 attachmentId, const QString& sourceFilePath,
                                                              QObject* parent)
{
    // The caller names only the source; the target follows from the id, as it does for the other
    // ways of storing a file.
    return new FileCopier(sourceFilePath, attachmentFilePathName(attachmentId), parent);
}

bool AttachmentFileStorageImpl::setAttachment(qint64 attachmentId, const QByteArray& data)
{
    // Goes past the pool: a handle that is open there is neither used nor closed by this write.
    return writeOwnerOnlyFile(attachmentFilePathName(attachmentId), data);
}

bool AttachmentFileStorageImpl::setAttachmentThumbnail(qint64 attachmentId, const QByteArray& data)
{
    return writeOwnerOnlyFile(AttachmentStorageUtil::thumbnailFilePathName(attachmentFilePathName(attachmentId)), data);
}

bool AttachmentFileStorageImpl::attachmentThumbnail(qint64 attachmentId, QByteArray* out)
{
    const QFileInfo info(AttachmentStorageUtil::thumbnailFilePathName(attachmentFilePathName(attachmentId)));
    // Having no thumbnail is an ordinary case: it gives false, logs nothing here and leaves the
    // caller's array as it was.
    if (!info.isFile())
        return false;
    return FileUtil::readAll(info.absoluteFilePath(), out);
}

// The calculator becomes a child of this storage, so a check still running ends with it. The
// upload routine passes no receiver and no callback, and then the attachment's state alone carries
// the result.
void AttachmentFileStorageImpl::verifyAttachment(qint64 attachmentId, const VerificationOptions& options,
                                                 QObject* receiver, VerificationDone done)
{
    (new AttachmentChecksumCalculator(attachmentId, this, options, receiver, std::move(done)))
        ->startAndDeleteWhenFinished();
}

}  // namespace attachment_file_storage_impl
