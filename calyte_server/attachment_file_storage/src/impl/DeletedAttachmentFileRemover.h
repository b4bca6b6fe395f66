#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QtGlobal>

class EngineEvent;
class UserDeletedEngineEvent;

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Deletes the files of attachments that the engine reports deleted, alone or with their user,
// room or cleared history. The files go on the next pass of the event loop, once the operation
// that deleted the records has been kept, and only while the record is still gone: an operation
// that is taken back brings its records back, and they keep their files.
class DeletedAttachmentFileRemover : public QObject
{
    Q_OBJECT

public:
    explicit DeletedAttachmentFileRemover(AttachmentFileStorageImpl* storage);
    // Runs a pass still pending, so that a stop right after a deletion leaves no file behind; the
    // storage deletes it first, while it is whole.
    ~DeletedAttachmentFileRemover() override;

private slots:
    void onEngineEvent(const EngineEvent& event);
    void onDeletionPass();

private:
    void handle(const UserDeletedEngineEvent& event);
    void schedule(qint64 attachmentId, bool isLogged);

    AttachmentFileStorageImpl* const m_storage;
    // In arrival order; an id at most once.
    QList<qint64> m_pendingAttachmentIds;
    QSet<qint64> m_pendingAttachmentIdSet;
    QSet<qint64> m_loggedAttachmentIds;
    bool m_isPassScheduled = false;
};

}  // namespace attachment_file_storage_impl
