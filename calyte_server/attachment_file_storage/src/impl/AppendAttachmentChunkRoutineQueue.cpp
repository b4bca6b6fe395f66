/*
 * Keeps the chunk writes of an attachment in sequence: m_hash maps its id to a list of routines,
 * of which the first is the one at work. scheduleExecution starts a routine only when it is alone
 * in its list. After that the chain drives itself, as the destruction signal of the first routine
 * removes it and starts its successor, and the entry goes with its last routine.
 */
#include "AppendAttachmentChunkRoutineQueue.h"

#include "AppendAttachmentChunkRoutine.h"
#include "ToStringHelper.h"

#include <QDebug>
#include <QStringList>

namespace attachment_file_storage_impl {

AppendAttachmentChunkRoutineQueue::~AppendAttachmentChunkRoutineQueue()
{
    // The routines are copied out and disconnected before they are deleted; otherwise the end of
    // one would start the next in the middle of the teardown.
    const QList<AppendAttachmentChunkRoutine*> routines = allRoutines();
    m_hash.clear();
    for (AppendAttachmentChunkRoutine* routine : routines) {
        disconnect(routine, nullptr, this, nullptr);
        delete routine;
    }
}

void AppendAttachmentChunkRoutineQueue::scheduleExecution(AppendAttachmentChunkRoutine* routine)
{
    // Counts the chunks already held, not the arriving one: with exactly 134217728 bytes waiting,
    // one more chunk is still accepted.
    if (summaryChunkDataSize() > kMaxSummaryChunkDataSize) {
        // Only the arriving chunk is refused: the waiting ones belong to uploads that are fine.
        qCritical() << "Max summaryChunkDataSize exceeded;" << toString();
        // Neither connected nor listed yet, so its destruction does not touch the lists.
        routine->finalize(AppendAttachmentChunkError::UnknownError);
        return;
    }
    connect(routine, &AppendAttachmentChunkRoutine::isAboutToBeDestroyed, this,
            &AppendAttachmentChunkRoutineQueue::onIsAboutToBeDestroyed);
    QList<AppendAttachmentChunkRoutine*>& list = m_hash[routine->attachmentId()];
    list.append(routine);
    if (list.size() == 1)
        routine->startAndDeleteLater();
}

QList<AppendAttachmentChunkRoutine*> AppendAttachmentChunkRoutineQueue::allRoutines() const
{
    QList<AppendAttachmentChunkRoutine*> routines;
    for (const QList<AppendAttachmentChunkRoutine*>& list : m_hash)
        routines.append(list);
    return routines;
}

qint64 AppendAttachmentChunkRoutineQueue::summaryChunkDataSize() const
{
    qint64 size = 0;
    for (const QList<AppendAttachmentChunkRoutine*>& list : m_hash) {
        for (const AppendAttachmentChunkRoutine* routine : list)
            size += routine->chunkDataSize();
    }
    return size;
}

QString AppendAttachmentChunkRoutineQueue::toString() const
{
    QStringList entries;
    for (auto it = m_hash.cbegin(); it != m_hash.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value().size()));
    ToStringHelper helper(QStringLiteral("AppendAttachmentChunkRoutineQueue"));
    helper.append(QStringLiteral("m_hash"), QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}'));
    helper.append(QStringLiteral("summaryChunkDataSize()"), QString::number(summaryChunkDataSize()));
    return helper.toString();
}

void AppendAttachmentChunkRoutineQueue::onIsAboutToBeDestroyed(AppendAttachmentChunkRoutine* routine)
{
    const auto it = m_hash.find(routine->attachmentId());
    if (it == m_hash.end())
        return;
    // Read before the removal shifts the list. When a routine that was still waiting is destroyed,
    // the first one is already at work and must not be started again.
    const bool wasRunning = !it->isEmpty() && it->first() == routine;
    it->removeOne(routine);
    if (it->isEmpty()) {
        m_hash.erase(it);
        return;
    }
    // From A, B, C the end of A leaves B, C and starts B.
    if (wasRunning)
        it->first()->startAndDeleteLater();
}

}  // namespace attachment_file_storage_impl
