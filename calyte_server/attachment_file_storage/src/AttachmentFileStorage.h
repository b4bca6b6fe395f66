#pragma once

#include "AppendAttachmentChunkRequest.h"
#include "AppendAttachmentChunkResponse.h"
#include "AttachmentChunkRequest.h"
#include "AttachmentChunkResponse.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class CalyteServer;
class FileCopier;
class QFile;

// The attachment files and thumbnails on disk, under paths derived from the attachment id: the
// only writer of them. It also verifies completed uploads by their checksum and removes the files
// of deleted attachments. Main thread only.
class AttachmentFileStorage : public QObject
{
    Q_OBJECT

public:
    // The most a chunk read returns: its response may be compressed, which adds a header and, on
    // data that does not compress, zlib's expansion, and must still fit into one 8 MiB frame.
    static constexpr int kMaxAttachmentChunkLength = 8388608 - 16384;

    // How the verification of an attachment's stored file ended.
    enum class VerificationOutcome { Ready, Mismatch, Failed, Deleted };
    struct VerificationOptions
    {
        // An attachment stored without a checksum takes the server's SHA-1 of its file rather
        // than failing to match: the Web API's upload and the resumption at start.
        bool adoptsServerHashWithoutChecksum = false;
        // A caller that answers the outcome to its client leaves the log lines of its failures out.
        bool logsFailures = true;
    };
    using VerificationDone = std::function<void(VerificationOutcome outcome)>;
    // A test hook: the path hashed in place of the stored file's; returns the hook before.
    using HashPathHook = std::function<QString(const QString& storedFilePath)>;
    static HashPathHook setHashPathHookForTests(HashPathHook hook);

    // The server's storage, made as its child on the first call.
    static AttachmentFileStorage* instance(CalyteServer* server);

    // The file need not exist.
    virtual QString attachmentFilePathName(qint64 attachmentId) const = 0;
    // True also when there was nothing to delete.
    virtual bool deleteAttachmentFileAlongWithThumbnail(qint64 attachmentId) = 0;
    // Answered through appendAttachmentChunkDone, possibly before this returns: connect first.
    virtual void appendAttachmentChunk(const client_server_protocol::AppendAttachmentChunkRequest& request) = 0;
    virtual client_server_protocol::AttachmentChunkResponse attachmentChunk(
        const client_server_protocol::AttachmentChunkRequest& request) = 0;
    // Copies the file into place; false when an attachment file exists already.
    virtual bool setAttachment(qint64 attachmentId, QFile* file) = 0;
    // The same copy off the calling thread, for files too large to hold it up: a copier, a child
    // of the parent, for the caller to connect and start; it leaves no file when it fails or is
    // deleted before its end.
    virtual FileCopier* createAttachmentCopier(qint64 attachmentId, const QString& sourceFilePath,
                                               QObject* parent) = 0;
    virtual bool setAttachment(qint64 attachmentId, const QByteArray& data) = 0;
    virtual bool setAttachmentThumbnail(qint64 attachmentId, const QByteArray& data) = 0;
    virtual bool attachmentThumbnail(qint64 attachmentId, QByteArray* out) = 0;
    // Verifies the stored file by its SHA-1 on the global thread pool, telling the attachment's
    // room the progress, and moves the attachment to ReadyForDownloadFromServerToClient,
    // ChecksumVerificationOnServerSideMismatch or, when the file cannot be read,
    // ChecksumVerificationOnServerSideFailed. The check is the storage's: it ends whoever asked,
    // and stops, writing nothing, when its attachment is deleted. done, when given, hears the
    // outcome while the receiver lasts (Deleted on a later pass of the event loop).
    virtual void verifyAttachment(qint64 attachmentId, const VerificationOptions& options,
                                  QObject* receiver = nullptr, VerificationDone done = {}) = 0;

signals:
    // One per chunk handed to appendAttachmentChunk, with the chunk request's id.
    void appendAttachmentChunkDone(const client_server_protocol::AppendAttachmentChunkResponse& response);

protected:
    explicit AttachmentFileStorage(QObject* parent);
};
