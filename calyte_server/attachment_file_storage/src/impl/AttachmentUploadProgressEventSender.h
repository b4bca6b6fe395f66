#pragma once

#include <QHash>
#include <QObject>
#include <QtGlobal>
#include <functional>

class CalyteServer;

namespace attachment_file_storage_impl {

// Tells an attachment's room how far its upload has come: the first chunk, then a chunk only
// once more than 500 ms have passed since the last report (checked whenever any chunk arrives),
// and always the completing one.
class AttachmentUploadProgressEventSender : public QObject
{
    Q_OBJECT

public:
    // UTC milliseconds.
    using Clock = std::function<qint64()>;

    // The server's sender, made as its child on the first call.
    static AttachmentUploadProgressEventSender* instance(CalyteServer* server);

    // After each completely written chunk, with the attachment file's size so far.
    void onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes);
    void sendAttachmentUploadProgressEvent(qint64 attachmentId, qint64 numberOfUploadedBytes);

    void setClock(const Clock& clock) { m_clock = clock; }

private:
    explicit AttachmentUploadProgressEventSender(CalyteServer* server);

    CalyteServer* const m_server;
    Clock m_clock;
    QHash<qint64, qint64> m_lastSentUtcMillisByAttachmentId;
};

}  // namespace attachment_file_storage_impl
