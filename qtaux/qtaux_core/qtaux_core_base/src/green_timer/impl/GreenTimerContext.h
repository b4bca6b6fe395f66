#pragma once

#include "GreenTimerMap.h"

#include <QObject>
#include <QTimer>

class GreenTimer;

namespace green_timer_impl {

// The GreenTimer scheduler of one thread: one repeating 50 ms QTimer serving the thread's
// due-time index. Created on first use in the thread, deleted when the thread ends.
class GreenTimerContext : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 50;
    // Half a tick: a timer fires on the tick nearest to its nominal time.
    static constexpr int kEarlyMs = kTickMs / 2;

    GreenTimerContext();

    static GreenTimerContext* instanceForCurrentThread();
    // The calling thread's context, or null when the thread has none (yet or any more).
    static GreenTimerContext* existingForCurrentThread();

    void scheduleKick(const GreenTimer* timer, qint64 intervalMs);
    void cancelKick(const GreenTimer* timer);
    void onGreenTimerIsAboutToBeDestroyed(const GreenTimer* timer);
    bool contains(const GreenTimer* timer) const;

private slots:
    void onService();

private:
    QTimer m_masterTimer;
    GreenTimerMap m_map;
};

}  // namespace green_timer_impl
