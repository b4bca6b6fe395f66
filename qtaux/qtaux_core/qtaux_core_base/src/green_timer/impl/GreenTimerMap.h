#pragma once

#include <QHash>
#include <QList>
#include <QMultiMap>

class GreenTimer;

namespace green_timer_impl {

// The due-time index of one thread's GreenTimers. A timer is in the schedule at most once, and
// in the reverse index exactly when it is in the schedule, under the same due time.
class GreenTimerMap
{
public:
    // Schedules the timer at the due time, replacing an earlier entry of it. Among equal due
    // times the entry scheduled last comes first.
    void reinsert(long long dueTime, const GreenTimer* timer);
    void remove(const GreenTimer* timer);
    bool contains(const GreenTimer* timer) const;
    // Removes every entry due strictly before the time and returns its timers in schedule order.
    QList<GreenTimer*> takeByKeyLessThan(long long time);

private:
    QMultiMap<long long, const GreenTimer*> m_schedule;
    QHash<const GreenTimer*, long long> m_reverse;
};

}  // namespace green_timer_impl
