/*
 * Counts lines per limiter in windows that open with a call to allow(), not at fixed times, and
 * lists the limiters in a process-wide registry for resetAll(). The registry's mutex guards the
 * list and the test clock, each limiter's own mutex its counters. resetAll() takes the first and
 * then the second; allow() has released the first before it takes the second, so the two cannot
 * deadlock.
 */
#include "LogRateLimiter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace {

struct Registry
{
    std::mutex mutex;
    std::vector<LogRateLimiter*> limiters;
    std::function<qint64()> clock;
};

Registry& registry()
{
    // Completed within the first limiter's constructor, so it is destroyed after a static limiter,
    // whose destructor still needs it.
    static Registry r;
    return r;
}

qint64 nowMs()
{
    Registry& r = registry();
    {
        // The test clock runs under this mutex, so it must not call allow() or create a limiter.
        std::lock_guard<std::mutex> locker(r.mutex);
        if (r.clock)
            return r.clock();
    }
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

}  // namespace

LogRateLimiter::LogRateLimiter(const QString& kind)
    : m_kind(kind)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> locker(r.mutex);
    r.limiters.push_back(this);
}

LogRateLimiter::~LogRateLimiter()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> locker(r.mutex);
    r.limiters.erase(std::remove(r.limiters.begin(), r.limiters.end(), this), r.limiters.end());
}

bool LogRateLimiter::allow()
{
    const qint64 now = nowMs();
    qint64 leftOut = 0;
    bool isAllowed = false;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // Of 25 calls in one window, 20 return true and 5 are counted; the first call 60000 ms or
        // more after the window began reports the 5 and is itself allowed.
        if (m_windowStartMs < 0 || now - m_windowStartMs >= WindowMs) {
            leftOut = m_leftOut;
            m_windowStartMs = now;
            m_written = 0;
            m_leftOut = 0;
        }
        if (m_written < LinesPerWindow) {
            ++m_written;
            isAllowed = true;
        } else {
            ++m_leftOut;
        }
    }
    if (leftOut > 0)
        qWarning().noquote() << m_kind + QStringLiteral(": %1 more lines left out in the last minute").arg(leftOut);
    return isAllowed;
}

void LogRateLimiter::reset()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_windowStartMs = -1;
    m_written = 0;
    m_leftOut = 0;
}

void LogRateLimiter::resetAll()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> locker(r.mutex);
    for (LogRateLimiter* limiter : r.limiters)
        limiter->reset();
}

void LogRateLimiter::setClockForTests(const std::function<qint64()>& clock)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> locker(r.mutex);
    r.clock = clock;
}
