#pragma once

#include "AttachmentFileStorage.h"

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

// The one verification of a stored attachment file, for the native upload, the Web API's upload
// and the resumption at start (AttachmentFileStorage::verifyAttachment says what it does). A
// child of the storage, so that it ends with it; it also ends, changing nothing, when its
// attachment is deleted (the storage's registry of checks hears of that and stops it).
class AttachmentChecksumCalculator : public QObject
{
    Q_OBJECT

public:
    using Outcome = AttachmentFileStorage::VerificationOutcome;

    AttachmentChecksumCalculator(qint64 attachmentId, AttachmentFileStorageImpl* storage,
                                 const AttachmentFileStorage::VerificationOptions& options = {},
                                 QObject* receiver = nullptr, AttachmentFileStorage::VerificationDone done = {});
    ~AttachmentChecksumCalculator() override;

    qint64 attachmentId() const { return m_attachmentId; }

    void startAndDeleteWhenFinished();
    // Ends the check; its receiver hears Deleted on a later pass, no state is written.
    void stop();

    static AttachmentFileStorage::HashPathHook& hashPathHook();

private slots:
    void onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal);
    void onFileHashCalculatorFinished(const QByteArray& hash, const QString& errorText);

private:
    void report(Outcome outcome);

    const qint64 m_attachmentId;
    AttachmentFileStorageImpl* const m_storage;
    CalyteServer* const m_server;
    const AttachmentFileStorage::VerificationOptions m_options;
    const QPointer<QObject> m_receiver;
    AttachmentFileStorage::VerificationDone m_done;
    FileHashCalculator* m_fileHashCalculator = nullptr;
    // Goes before this object when both end with the storage.
    const QPointer<ChecksumCheckRegistry> m_registry;
};

}  // namespace attachment_file_storage_impl
