#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace attachment_file_storage_impl {

class AppendAttachmentChunkRoutine;

// Runs the chunk routines of one attachment one after another, in arrival order; routines of
// different attachments do not wait for each other. Holds and deletes the routines it is given.
class AppendAttachmentChunkRoutineQueue : public QObject
{
    Q_OBJECT

public:
    // Chunk data that may wait in the queue before a new chunk is refused.
    static constexpr qint64 kMaxSummaryChunkDataSize = 134217728;

    AppendAttachmentChunkRoutineQueue() = default;
    // Deletes the routines it holds, starting none of them.
    ~AppendAttachmentChunkRoutineQueue() override;

    // Runs the routine now, inside this call, when no routine of its attachment is ahead of it.
    // Over the cap the routine is answered UnknownError at once and not queued; the waiting
    // routines stay.
    void scheduleExecution(AppendAttachmentChunkRoutine* routine);

    QList<AppendAttachmentChunkRoutine*> allRoutines() const;
    // The chunk bytes that the held routines have not written yet.
    qint64 summaryChunkDataSize() const;
    QString toString() const;

private slots:
    void onIsAboutToBeDestroyed(AppendAttachmentChunkRoutine* routine);

private:
    QHash<qint64, QList<AppendAttachmentChunkRoutine*>> m_hash;
};

}  // namespace attachment_file_storage_impl
