/*
 * A mutex-guarded set of ids, shared by the threads that run tasks and those that cancel them.
 */
#include "SmartRunnableIdSet.h"

#include <QMutexLocker>

SmartRunnableIdSet* SmartRunnableIdSet::global()
{
    static SmartRunnableIdSet instance;
    return &instance;
}

qint64 SmartRunnableIdSet::insertNextSmartRunnableId()
{
    QMutexLocker locker(&m_mutex);
    // Taken and inserted under one lock, so concurrent constructors get different ids.
    const qint64 id = m_nextId++;
    m_ids.insert(id);
    return id;
}

void SmartRunnableIdSet::remove(qint64 id)
{
    QMutexLocker locker(&m_mutex);
    m_ids.remove(id);
}

bool SmartRunnableIdSet::contains(qint64 id) const
{
    QMutexLocker locker(&m_mutex);
    return m_ids.contains(id);
}
