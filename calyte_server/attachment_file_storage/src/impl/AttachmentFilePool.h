#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace attachment_file_storage_impl {

class AttachmentFile;

// The open attachment files, each closed after an idle time (5 s) since its last use.
class AttachmentFilePool : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kDefaultIdleCloseIntervalMs = 5000;

    AttachmentFilePool(const QString& attachmentsDir, QObject* parent);
    ~AttachmentFilePool() override;

    // Never null; restarts the file's idle time.
    AttachmentFile* getOrCreateAttachmentFile(qint64 attachmentId);
    void resetTimeout(AttachmentFile* file);
    // Closes the file now, if pooled.
    void removeAttachmentFile(qint64 attachmentId);
    bool contains(qint64 attachmentId) const { return m_files.contains(attachmentId); }

    // For files pooled from now on.
    void setIdleCloseIntervalMs(qint64 intervalMs) { m_idleCloseIntervalMs = intervalMs; }

private slots:
    void onAttachmentFileTimeout();

private:
    const QString m_attachmentsDir;
    qint64 m_idleCloseIntervalMs = kDefaultIdleCloseIntervalMs;
    QHash<qint64, AttachmentFile*> m_files;
};

}  // namespace attachment_file_storage_impl
