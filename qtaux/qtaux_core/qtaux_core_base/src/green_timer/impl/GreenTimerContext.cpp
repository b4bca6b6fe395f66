/*
 * Keeps one scheduler per thread and fires the green timers that have come due. Scheduling stores
 * a due time in the map, and the repeating master timer takes out what has passed and kicks it.
 * Kicked timers have already left the map, so one that is to fire again must be scheduled again.
 */
#include "GreenTimerContext.h"

#include "GreenTimer.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadStorage>

namespace green_timer_impl {

namespace {

QThreadStorage<GreenTimerContext>& contexts()
{
    static QThreadStorage<GreenTimerContext> storage;
    return storage;
}

}  // namespace

GreenTimerContext::GreenTimerContext()
    : m_masterTimer(this)
{
    m_masterTimer.setInterval(kTickMs);
    m_masterTimer.setSingleShot(false);
    connect(&m_masterTimer, &QTimer::timeout, this, &GreenTimerContext::onService);
    m_masterTimer.start();
}

GreenTimerContext* GreenTimerContext::instanceForCurrentThread()
{
    return &contexts().localData();
}

GreenTimerContext* GreenTimerContext::existingForCurrentThread()
{
    QThreadStorage<GreenTimerContext>& storage = contexts();
    // Asking hasLocalData() first matters, because localData() would create a context.
    return storage.hasLocalData() ? &storage.localData() : nullptr;
}

void GreenTimerContext::scheduleKick(const GreenTimer* timer, qint64 intervalMs)
{
    // With an interval of 100 at time 1000 the key is 1075: a tick at 1050 passes it over and one
    // at 1100 takes it.
    m_map.reinsert(QDateTime::currentMSecsSinceEpoch() + intervalMs - kEarlyMs, timer);
}

void GreenTimerContext::cancelKick(const GreenTimer* timer)
{
    m_map.remove(timer);
}

void GreenTimerContext::onGreenTimerIsAboutToBeDestroyed(const GreenTimer* timer)
{
    m_map.remove(timer);
}

bool GreenTimerContext::contains(const GreenTimer* timer) const
{
    return m_map.contains(timer);
}

void GreenTimerContext::onService()
{
    const QList<GreenTimer*> due = m_map.takeByKeyLessThan(QDateTime::currentMSecsSinceEpoch());
    if (due.isEmpty())
        return;
    // Guarded before the first kick: a slot may delete timers that are due on this tick.
    QList<QPointer<GreenTimer>> guarded;
    guarded.reserve(due.size());
    for (GreenTimer* timer : due)
        guarded.append(timer);
    for (const QPointer<GreenTimer>& timer : guarded) {
        if (timer)
            timer->onKickByMasterTimer();
    }
}

}  // namespace green_timer_impl
