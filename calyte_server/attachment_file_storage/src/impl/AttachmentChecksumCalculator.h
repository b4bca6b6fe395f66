#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

class CalyteServer;
class EngineEvent;
class FileHashCalculator;

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Verifies a completely uploaded file: hashes it on the global thread pool, tells the room the
// progress and moves the attachment to ReadyForDownloadFromServerToClient when the SHA-1 equals
// the stored checksum, to ChecksumVerificationOnServerSideMismatch when not, and to
// ChecksumVerificationOnServerSideFailed when the file cannot be read. A child of the storage, so
// that it ends with it; it also ends, reporting nothing, when its attachment is deleted.
class AttachmentChecksumCalculator : public QObject
{
    Q_OBJECT

public:
    AttachmentChecksumCalculator(qint64 attachmentId, AttachmentFileStorageImpl* storage);

    qint64 attachmentId() const { return m_attachmentId; }

    void startAndDeleteWhenFinished();

private slots:
    void onEngineEvent(const EngineEvent& event);
    void onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal);
    void onFileHashCalculatorFinished(const QByteArray& hash, const QString& errorText);

private:
    void stop();

    const qint64 m_attachmentId;
    AttachmentFileStorageImpl* const m_storage;
    CalyteServer* const m_server;
    FileHashCalculator* m_fileHashCalculator = nullptr;
};

}  // namespace attachment_file_storage_impl
