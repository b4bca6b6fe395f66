#pragma once

#include "AppendAttachmentChunkRoutineQueue.h"
#include "AttachmentFileStorage.h"

class CalyteServer;
class Engine;

namespace attachment_file_storage_impl {

class AttachmentFilePool;
class ChecksumCheckRegistry;
class DeletedAttachmentFileRemover;

// The attachment files under the server's attachments directory; directories are made the
// owner's only (0700), files likewise (0600).
class AttachmentFileStorageImpl : public AttachmentFileStorage
{
    Q_OBJECT

public:
    // A child of the server. Starts verifying again the uploads whose verification a stop cut off.
    explicit AttachmentFileStorageImpl(CalyteServer* server);
    ~AttachmentFileStorageImpl() override;

    CalyteServer* server() const { return m_server; }
    Engine* engine() const { return m_engine; }
    AttachmentFilePool* filePool() const { return m_filePool; }
    AppendAttachmentChunkRoutineQueue* routineQueue() { return &m_routineQueue; }
    ChecksumCheckRegistry* checksumChecks() const { return m_checksumChecks; }

    QString attachmentFilePathName(qint64 attachmentId) const override;
    bool deleteAttachmentFileAlongWithThumbnail(qint64 attachmentId) override;
    void appendAttachmentChunk(const client_server_protocol::AppendAttachmentChunkRequest& request) override;
    client_server_protocol::AttachmentChunkResponse attachmentChunk(
        const client_server_protocol::AttachmentChunkRequest& request) override;
    bool setAttachment(qint64 attachmentId, QFile* file) override;
    FileCopier* createAttachmentCopier(qint64 attachmentId, const QString& sourceFilePath, QObject* parent) override;
    bool setAttachment(qint64 attachmentId, const QByteArray& data) override;
    bool setAttachmentThumbnail(qint64 attachmentId, const QByteArray& data) override;
    bool attachmentThumbnail(qint64 attachmentId, QByteArray* out) override;
    void verifyAttachment(qint64 attachmentId, const VerificationOptions& options, QObject* receiver,
                          VerificationDone done) override;

private:
    CalyteServer* const m_server;
    // Kept here: the storage goes while the server is being destroyed.
    Engine* const m_engine;
    const QString m_attachmentsDir;
    AttachmentFilePool* m_filePool = nullptr;
    DeletedAttachmentFileRemover* m_deletedAttachmentFileRemover = nullptr;
    ChecksumCheckRegistry* m_checksumChecks = nullptr;
    // Destroyed before the pool, a child: the routines go before the files they write.
    AppendAttachmentChunkRoutineQueue m_routineQueue;
};

}  // namespace attachment_file_storage_impl
