#pragma once

#include <QMutex>
#include <QSet>
#include <QtGlobal>

// The ids of live, uncancelled pool tasks. Owners cancel a task by removing its id, which is
// safe at any time, also after the pool has deleted the task. Ids are never reused.
class SmartRunnableIdSet
{
public:
    static SmartRunnableIdSet* global();

    qint64 insertNextSmartRunnableId();
    void remove(qint64 id);
    bool contains(qint64 id) const;

private:
    SmartRunnableIdSet() = default;

    mutable QMutex m_mutex;
    QSet<qint64> m_ids;
    qint64 m_nextId = 0;
};
