#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <mutex>

// Bounds the lines one kind of outside input can write: the first LinesPerWindow of a window are
// written, the rest are counted, and the first call after a window that left lines out writes one
// line with their number. One limiter per call site, usually a function-local static; any thread.
//
//     static LogRateLimiter limiter(QStringLiteral("Undecodable frame"));
//     if (limiter.allow())
//         qCritical() << "...";
class LogRateLimiter
{
public:
    static constexpr int LinesPerWindow = 20;
    static constexpr qint64 WindowMs = 60000;

    explicit LogRateLimiter(const QString& kind);
    ~LogRateLimiter();
    LogRateLimiter(const LogRateLimiter&) = delete;
    LogRateLimiter& operator=(const LogRateLimiter&) = delete;

    // True when the caller may write its line now.
    bool allow();

    // Tests: every limiter of the process starts a fresh window, so that each test sees the first
    // lines of its own; and a clock in milliseconds in place of the monotonic one (null restores it).
    static void resetAll();
    static void setClockForTests(const std::function<qint64()>& clock);

private:
    void reset();

    const QString m_kind;
    std::mutex m_mutex;
    qint64 m_windowStartMs = -1;
    int m_written = 0;
    qint64 m_leftOut = 0;
};
