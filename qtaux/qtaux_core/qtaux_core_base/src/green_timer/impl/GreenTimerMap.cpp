#include "GreenTimerMap.h"

namespace green_timer_impl {

void GreenTimerMap::reinsert(long long dueTime, const GreenTimer* timer)
{
    remove(timer);
    // QMultiMap puts a new entry in front of those with the same key.
    m_schedule.insert(dueTime, timer);
    m_reverse.insert(timer, dueTime);
}

void GreenTimerMap::remove(const GreenTimer* timer)
{
    const auto reverse = m_reverse.constFind(timer);
    if (reverse == m_reverse.constEnd())
        return;
    const auto entry = m_schedule.constFind(reverse.value(), timer);
    if (entry != m_schedule.constEnd())
        m_schedule.erase(entry);
    m_reverse.erase(reverse);
}

bool GreenTimerMap::contains(const GreenTimer* timer) const
{
    return m_reverse.contains(timer);
}

QList<GreenTimer*> GreenTimerMap::takeByKeyLessThan(long long time)
{
    QList<GreenTimer*> taken;
    auto it = m_schedule.begin();
    while (it != m_schedule.end() && it.key() < time) {
        // The index only stores the timers it is given; handing them back for a kick is the
        // point of taking them.
        taken.append(const_cast<GreenTimer*>(it.value()));
        m_reverse.remove(it.value());
        it = m_schedule.erase(it);
    }
    return taken;
}

}  // namespace green_timer_impl
