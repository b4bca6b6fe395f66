#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class CalyteServer;
class FileHashCalculator;

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;
class ChecksumCheckRegistry;

// Verifies a completely uploaded file: hashes it on the global thread pool, tells the room the
// progress and moves the attachment to ReadyForDownloadFromServerToClient when the SHA-1 equals
// the stored checksum, to ChecksumVerificationOnServerSideMismatch when not, and to
// ChecksumVerificationOnServerSideFailed when the file cannot be read. A child of the storage, so
// that it ends with it; it also ends, reporting nothing, when its attachment is deleted (the
// storage's registry of checks hears of that and stops it).
class AttachmentChecksumCalculator : public QObject
{
    Q_OBJECT

public:
    AttachmentChecksumCalculator(qint64 attachmentId, AttachmentFileStorageImpl* storage);
    ~AttachmentChecksumCalculator() override;

    qint64 attachmentId() const { return m_attachmentId; }

    void startAndDeleteWhenFinished();
    // The check, at a start, of an attachment whose copy or hash the previous run did not end: a
    // file not of the attachment's size fails unhashed, and an attachment without a checksum
    // (nobody gave one) takes the server's SHA-1 of its whole file.
    void startResumedAndDeleteWhenFinished();
    // Ends the check without a report.
    void stop();

private slots:
    void onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal);
    void onFileHashCalculatorFinished(const QByteArray& hash, const QString& errorText);

private:
    const qint64 m_attachmentId;
    AttachmentFileStorageImpl* const m_storage;
    CalyteServer* const m_server;
    FileHashCalculator* m_fileHashCalculator = nullptr;
    bool m_isResumed = false;
    // Goes before this object when both end with the storage.
    const QPointer<ChecksumCheckRegistry> m_registry;
};

}  // namespace attachment_file_storage_impl
