#include "PasswordCheckThrottle.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <utility>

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
    , m_sweepTimer(new QTimer(this))
{
    connect(m_sweepTimer, &QTimer::timeout, this, &PasswordCheckThrottle::sweep);
}

// The waiting go without an answer: their receivers go with the process.
PasswordCheckThrottle::~PasswordCheckThrottle() = default;

PasswordCheckThrottle::Limits PasswordCheckThrottle::defaultLimits()
{
    Limits limits;
    limits.maxRunningChecks = qMax(1, QThreadPool::globalInstance()->maxThreadCount());
    return limits;
}

void PasswordCheckThrottle::setLimits(const Limits& limits)
{
    m_limits = limits;
    m_sweepTimer->setInterval(m_limits.sweepIntervalMs);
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

bool PasswordCheckThrottle::isDelayed(const QString& account, const QString& source, qint64 now) const
{
    const auto record = m_records.constFind(recordKey(account, source));
    return record != m_records.cend() && now < record->delayedUntilMs;
}

void PasswordCheckThrottle::refuse(const QString& reason)
{
    static LogRateLimiter limiter(QStringLiteral("Password checks refused"));
    if (limiter.allow())
        qWarning().noquote() << QStringLiteral("Password check refused: ") + reason;
}

PasswordCheckThrottle::Admission PasswordCheckThrottle::submit(const QString& connectionKey, const QString& account,
                                                               const QString& source,
                                                               const std::function<void()>& start)
{
    Check check;
    check.connectionKey = connectionKey;
    check.account = account;
    check.source = source;
    check.start = [start](qint64) { start(); };
    return submit(check);
}

PasswordCheckThrottle::Admission PasswordCheckThrottle::submit(const Check& check)
{
    const qint64 t = now();
    if (isDelayed(check.account, check.source, t))
        return Admission::Delayed;
    const bool hasKey = !check.connectionKey.isEmpty();
    const auto connection = hasKey ? m_connections.find(check.connectionKey) : m_connections.end();
    const bool isConnectionBusy = connection != m_connections.end();
    if (isConnectionBusy && int(connection->behind.size()) >= m_limits.maxWaitingPerConnection) {
        refuse(QStringLiteral("%1 checks wait behind the one of their connection already")
                   .arg(connection->behind.size()));
        return Admission::Overloaded;
    }
    if (!isConnectionBusy && m_runningChecks < m_limits.maxRunningChecks && m_turns.empty()) {
        if (hasKey)
            m_connections.insert(check.connectionKey, Connection());
        ++m_runningChecks;
        check.start(t);
        return Admission::Admitted;
    }
    const auto source = m_sources.constFind(check.source);
    const int sourceWaiting = source == m_sources.cend() ? 0 : source->waitingCount;
    if (sourceWaiting >= m_limits.maxWaitingPerSource) {
        refuse(QStringLiteral("%1 checks from %2 wait already").arg(sourceWaiting).arg(check.source));
        return Admission::Overloaded;
    }
    if (m_waitingChecks >= m_limits.maxWaitingChecks) {
        refuse(QStringLiteral("%1 checks wait already").arg(m_waitingChecks));
        return Admission::Overloaded;
    }
    ++m_waitingChecks;
    ++m_sources[check.source].waitingCount;
    Waiting waiting{check, t};
    if (isConnectionBusy) {
        connection->behind.push_back(std::move(waiting));
    } else {
        if (hasKey)
            m_connections.insert(check.connectionKey, Connection());
        enqueueReady(std::move(waiting));
    }
    if (!m_sweepTimer->isActive())
        m_sweepTimer->start(m_limits.sweepIntervalMs);
    return Admission::Admitted;
}

void PasswordCheckThrottle::enqueueReady(Waiting&& waiting)
{
    const QString source = waiting.check.source;
    Source& entry = m_sources[source];
    entry.queue.push_back(std::move(waiting));
    if (!entry.isInTurns) {
        entry.isInTurns = true;
        m_turns.push_back(source);
    }
}

void PasswordCheckThrottle::releaseConnection(const QString& connectionKey)
{
    if (connectionKey.isEmpty())
        return;
    const auto connection = m_connections.find(connectionKey);
    if (connection == m_connections.end())
        return;
    if (connection->behind.empty()) {
        m_connections.erase(connection);
        return;
    }
    Waiting next = std::move(connection->behind.front());
    connection->behind.pop_front();
    enqueueReady(std::move(next));
}

void PasswordCheckThrottle::forgetWaiting(const QString& source)
{
    --m_waitingChecks;
    const auto entry = m_sources.find(source);
    if (entry != m_sources.end() && --entry->waitingCount <= 0)
        m_sources.erase(entry);
}

bool PasswordCheckThrottle::isSkipped(const Waiting& waiting, qint64 now, Skip* skip) const
{
    if (waiting.check.hasConnection && waiting.check.connection.isNull())
        *skip = Skip::ConnectionGone;
    else if (now - waiting.sinceMs >= m_limits.maxWaitMs)
        *skip = Skip::TimedOut;
    else if (isDelayed(waiting.check.account, waiting.check.source, now))
        *skip = Skip::Delayed;
    else
        return false;
    return true;
}

void PasswordCheckThrottle::startWaiting()
{
    // A start or a skip may call back in: the loop below goes on with what they changed.
    if (m_isStarting)
        return;
    m_isStarting = true;
    const qint64 t = now();
    while (m_runningChecks < m_limits.maxRunningChecks && !m_turns.empty()) {
        const QString source = std::move(m_turns.front());
        m_turns.pop_front();
        const auto entry = m_sources.find(source);
        if (entry == m_sources.end() || entry->queue.empty()) {
            if (entry != m_sources.end())
                entry->isInTurns = false;
            continue;
        }
        Waiting waiting = std::move(entry->queue.front());
        entry->queue.pop_front();
        if (entry->queue.empty())
            entry->isInTurns = false;
        else
            m_turns.push_back(source);
        forgetWaiting(source);
        Skip skip;
        if (isSkipped(waiting, t, &skip)) {
            releaseConnection(waiting.check.connectionKey);
            if (waiting.check.skip)
                waiting.check.skip(skip);
            continue;
        }
        ++m_runningChecks;
        waiting.check.start(t);
    }
    m_isStarting = false;
    if (m_waitingChecks == 0)
        m_sweepTimer->stop();
}

void PasswordCheckThrottle::sweep()
{
    const qint64 t = now();
    QList<std::pair<Waiting, Skip>> skipped;
    const auto take = [&](std::deque<Waiting>* queue) {
        for (auto it = queue->begin(); it != queue->end();) {
            Skip skip;
            if (!isSkipped(*it, t, &skip)) {
                ++it;
                continue;
            }
            skipped.append({std::move(*it), skip});
            it = queue->erase(it);
        }
    };
    for (Connection& connection : m_connections)
        take(&connection.behind);
    const qsizetype behindCount = skipped.size();
    for (Source& source : m_sources)
        take(&source.queue);
    for (const auto& [waiting, skip] : std::as_const(skipped))
        forgetWaiting(waiting.check.source);
    // The turns of the sources whose queues are empty now end; releasing a connection may give
    // one back.
    std::deque<QString> turns;
    for (QString& source : m_turns) {
        const auto entry = m_sources.find(source);
        if (entry == m_sources.end())
            continue;
        if (entry->queue.empty())
            entry->isInTurns = false;
        else
            turns.push_back(std::move(source));
    }
    m_turns = std::move(turns);
    // A connection has one check in its source's queue at most.
    for (qsizetype i = behindCount; i < skipped.size(); ++i)
        releaseConnection(skipped.at(i).first.check.connectionKey);
    startWaiting();
    for (const auto& [waiting, skip] : std::as_const(skipped)) {
        if (waiting.check.skip)
            waiting.check.skip(skip);
    }
    if (m_waitingChecks == 0)
        m_sweepTimer->stop();
}

void PasswordCheckThrottle::finish(const QString& connectionKey, const QString& account, const QString& source,
                                   Outcome outcome, qint64 startedAtMs)
{
    if (m_runningChecks > 0)
        --m_runningChecks;
    const qint64 t = now();
    if (outcome == Outcome::Valid)
        m_records.remove(recordKey(account, source));
    else if (outcome == Outcome::Invalid)
        recordFailure(account, source, t, startedAtMs < 0 ? t : startedAtMs);
    releaseConnection(connectionKey);
    startWaiting();
}

void PasswordCheckThrottle::recordFailure(const QString& account, const QString& source, qint64 now,
                                          qint64 startedAtMs)
{
    const QString key = recordKey(account, source);
    if (!m_records.contains(key) && m_records.size() >= m_limits.maxRecords)
        pruneRecords(now);
    Record& record = m_records[key];
    while (!record.failureTimesMs.isEmpty() && now - record.failureTimesMs.first() >= m_limits.failureWindowMs)
        record.failureTimesMs.removeFirst();
    if (record.failureTimesMs.isEmpty())
        record.delayMs = 0;
    record.failureTimesMs.append(now);
    // Only the last failuresBeforeDelay times matter.
    while (record.failureTimesMs.size() > m_limits.failuresBeforeDelay)
        record.failureTimesMs.removeFirst();
    // A check that started before the delay ran out was in flight when it was set, or was let
    // through by it: the delay answers its failure already, and a burst of guesses in flight
    // steps it once.
    if (record.failureTimesMs.size() < m_limits.failuresBeforeDelay || startedAtMs < record.delayedUntilMs)
        return;
    record.delayMs = record.delayMs == 0 ? m_limits.firstDelayMs : qMin(record.delayMs * 2, m_limits.maxDelayMs);
    record.delayedUntilMs = now + record.delayMs;
    static LogRateLimiter limiter(QStringLiteral("Delayed logins"));
    if (limiter.allow())
        qWarning().noquote() << QStringLiteral("Logins of \"%1\" from %2 are answered without a check for "
                                               "%3 ms after %4 failed checks")
                                    .arg(account, source)
                                    .arg(record.delayMs)
                                    .arg(record.failureTimesMs.size());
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
