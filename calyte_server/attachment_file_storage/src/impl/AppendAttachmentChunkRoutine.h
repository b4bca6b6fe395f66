#pragma once

#include "AppendAttachmentChunkError.h"
#include "AppendAttachmentChunkRequest.h"

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Writes one uploaded chunk into its attachment file, the rest of a partial write on a later
// pass, and answers through the storage's appendAttachmentChunkDone. The chunk that completes
// the file moves the attachment to checksum verification.
class AppendAttachmentChunkRoutine : public QObject
{
    Q_OBJECT

public:
    AppendAttachmentChunkRoutine(AttachmentFileStorageImpl* storage,
                                 const client_server_protocol::AppendAttachmentChunkRequest& request);
    ~AppendAttachmentChunkRoutine() override;

    qint64 attachmentId() const { return m_attachmentId; }
    // The bytes not written yet.
    qint64 chunkDataSize() const { return m_chunkData.size(); }
    // Answered; the deletion is pending.
    bool isFinished() const { return m_isFinished; }

    void startAndDeleteLater();

signals:
    void isAboutToBeDestroyed(AppendAttachmentChunkRoutine* routine);

private:
    friend class AppendAttachmentChunkRoutineQueue;

    void finalize(const AppendAttachmentChunkError& error);
    void onChunkDataHasWrittenCompletely();

    AttachmentFileStorageImpl* const m_storage;
    const int m_requestId;
    const qint64 m_attachmentId;
    qint64 m_chunkOffset;
    QByteArray m_chunkData;
    bool m_isFinished = false;
};

}  // namespace attachment_file_storage_impl
