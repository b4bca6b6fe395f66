#include "PasswordCheckThrottle.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

qint64 monotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

}  // namespace

PasswordCheckThrottle::PasswordCheckThrottle(QObject* parent)
    : QObject(parent)
    , m_limits(defaultLimits())
{
}

PasswordCheckThrottle::Limits PasswordCheckThrottle::defaultLimits()
{
    Limits limits;
    limits.maxPendingChecks = 4 * qMax(1, QThread::idealThreadCount());
    return limits;
}

void PasswordCheckThrottle::setLimits(const Limits& limits)
{
    m_limits = limits;
}

void PasswordCheckThrottle::setClock(const std::function<qint64()>& clock)
{
    m_clock = clock;
}

qint64 PasswordCheckThrottle::now() const
{
    return m_clock ? m_clock() : monotonicMs();
}

QString PasswordCheckThrottle::recordKey(const QString& account, const QString& source)
{
    // A NUL is in no user name and in no address text.
    return account + QChar(0) + source;
}

PasswordCheckThrottle::Admission PasswordCheckThrottle::submit(const QString& connectionKey, const QString& account,
                                                               const QString& source,
                                                               const std::function<void()>& start)
{
    const auto record = m_records.constFind(recordKey(account, source));
    if (record != m_records.cend() && now() < record->delayedUntilMs)
        return Admission::Delayed;
    const bool isConnectionBusy = !connectionKey.isEmpty() && m_busyConnections.contains(connectionKey);
    if (m_pendingChecks >= m_limits.maxPendingChecks
        || (isConnectionBusy
            && m_waitingByConnection.value(connectionKey).size() >= m_limits.maxWaitingPerConnection)) {
        static LogRateLimiter limiter(QStringLiteral("Password checks refused"));
        if (limiter.allow())
            qWarning().noquote() << QStringLiteral("Password check refused: %1 checks wait already")
                                        .arg(m_pendingChecks);
        return Admission::Overloaded;
    }
    ++m_pendingChecks;
    if (connectionKey.isEmpty()) {
        start();
        return Admission::Admitted;
    }
    if (isConnectionBusy) {
        m_waitingByConnection[connectionKey].enqueue(start);
        return Admission::Admitted;
    }
    m_busyConnections.insert(connectionKey);
    start();
    return Admission::Admitted;
}

void PasswordCheckThrottle::finish(const QString& connectionKey, const QString& account, const QString& source,
                                   Outcome outcome)
{
    if (m_pendingChecks > 0)
        --m_pendingChecks;

    const QString key = recordKey(account, source);
    const qint64 t = now();
    if (outcome == Outcome::Valid) {
        m_records.remove(key);
    } else if (outcome == Outcome::Invalid) {
        if (!m_records.contains(key) && m_records.size() >= m_limits.maxRecords)
            pruneRecords(t);
        Record& record = m_records[key];
        while (!record.failureTimesMs.isEmpty() && t - record.failureTimesMs.first() >= m_limits.failureWindowMs)
            record.failureTimesMs.removeFirst();
        if (record.failureTimesMs.isEmpty())
            record.delayMs = 0;
        record.failureTimesMs.append(t);
        // Only the last failuresBeforeDelay times matter.
        while (record.failureTimesMs.size() > m_limits.failuresBeforeDelay)
            record.failureTimesMs.removeFirst();
        if (record.failureTimesMs.size() >= m_limits.failuresBeforeDelay) {
            record.delayMs = record.delayMs == 0 ? m_limits.firstDelayMs
                                                 : qMin(record.delayMs * 2, m_limits.maxDelayMs);
            record.delayedUntilMs = t + record.delayMs;
            static LogRateLimiter limiter(QStringLiteral("Delayed logins"));
            if (limiter.allow())
                qWarning().noquote() << QStringLiteral("Logins of \"%1\" from %2 are answered without a check for "
                                                       "%3 ms after %4 failed checks")
                                            .arg(account, source)
                                            .arg(record.delayMs)
                                            .arg(record.failureTimesMs.size());
        }
    }

    if (connectionKey.isEmpty())
        return;
    const auto waiting = m_waitingByConnection.find(connectionKey);
    if (waiting == m_waitingByConnection.end() || waiting->isEmpty()) {
        m_waitingByConnection.remove(connectionKey);
        m_busyConnections.remove(connectionKey);
        return;
    }
    const std::function<void()> next = waiting->dequeue();
    if (waiting->isEmpty())
        m_waitingByConnection.erase(waiting);
    next();
}

void PasswordCheckThrottle::pruneRecords(qint64 now)
{
    qint64 oldestTime = 0;
    QString oldestKey;
    for (auto it = m_records.begin(); it != m_records.end();) {
        const qint64 last = it->failureTimesMs.isEmpty() ? 0 : it->failureTimesMs.last();
        if (now - last >= m_limits.failureWindowMs && now >= it->delayedUntilMs) {
            it = m_records.erase(it);
            continue;
        }
        if (oldestKey.isEmpty() || last < oldestTime) {
            oldestTime = last;
            oldestKey = it.key();
        }
        ++it;
    }
    if (m_records.size() >= m_limits.maxRecords)
        m_records.remove(oldestKey);
}
