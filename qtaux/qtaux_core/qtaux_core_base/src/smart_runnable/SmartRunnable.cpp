/*
 * Ties a task's life to its id in the global set: construction adds the id, cancelling or
 * destruction removes it, and an absent id reads as cancelled.
 */
#include "SmartRunnable.h"

#include "ExecutionMonitor.h"
#include "SmartRunnableIdSet.h"

SmartRunnable::SmartRunnable()
    : m_smartRunnableId(SmartRunnableIdSet::global()->insertNextSmartRunnableId())
{
}

SmartRunnable::~SmartRunnable()
{
    SmartRunnableIdSet::global()->remove(m_smartRunnableId);
}

void SmartRunnable::run()
{
    // A cancel that comes later takes effect only if runMonitored() polls for it.
    if (isInterruptionRequested())
        return;
    ExecutionMonitor::execute([this] { runMonitored(); });
}

void SmartRunnable::requestInterruption(qint64 id)
{
    SmartRunnableIdSet::global()->remove(id);
}

bool SmartRunnable::isInterruptionRequested() const
{
    return !SmartRunnableIdSet::global()->contains(m_smartRunnableId);
}
