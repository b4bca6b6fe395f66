#pragma once

#include "Attachment.h"
#include "FlatSet.h"

#include <QObject>
#include <QtGlobal>

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Verifies again, after a start, the attachments left in ChecksumVerificationOnServerSideInProgress
// by the previous run, which ended before their hash did. It walks every room's attachments a few
// rooms per pass of the event loop and deletes itself when done.
class ChecksumVerificationResumer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRoomsPerPass = 16;

    explicit ChecksumVerificationResumer(AttachmentFileStorageImpl* storage);

    void startAndDeleteWhenFinished();

private slots:
    void onPass();

private:
    static void removePartialCopies(const QString& filePath);
    void verify(const Attachment& attachment);

    AttachmentFileStorageImpl* const m_storage;
    FlatSet<qint64> m_roomIds;
    qsizetype m_nextRoomIndex = 0;
};

}  // namespace attachment_file_storage_impl
