/*
 * Decides when a password check may run, and holds back pairs of account and source that keep
 * failing. submit() starts a check, queues it or turns it away; finish() must follow each started
 * check, because it frees the slot, records the outcome and lets others start. Waiting checks live
 * in m_waiting under a serial, and the queues hold serials that may have gone stale, which
 * isLive() filters out. Sources take turns within two lanes, for known accounts and strangers. A
 * sweep timer ends waits that are too long and releases held checks. Skip callbacks run last, from
 * flushAnswers(), and nothing here locks.
 */
#include "PasswordCheckThrottle.h"

#include "LogRateLimiter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

// Milliseconds since the first call, so changes to the system time do not shorten or stretch a
// delay.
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
    m_sweepTimer->setSingleShot(true);
    connect(m_sweepTimer, &QTimer::timeout, this, &PasswordCheckThrottle::sweep);
}

// The waiting go without an answer: their receivers go with the process.
PasswordCheckThrottle::~PasswordCheckThrottle() = default;

PasswordCheckThrottle::Limits PasswordCheckThrottle::defaultLimits()
{
    Limits limits;
    // The limit is at least 1, as with 0 no check would ever start.
    limits.maxRunningChecks = qMax(1, QThreadPool::globalInstance()->maxThreadCount());
    return limits;
}

void PasswordCheckThrottle::setLimits(const Limits& limits)
{
    m_limits = limits;
    // armSweep() leaves a timer alone that fires soon enough, so it is stopped first to let the
    // new interval apply. Checks already running above a lowered limit go on; new ones wait until
    // the count has fallen.
    m_sweepTimer->stop();
    armSweep();
}

void PasswordCheckThrottle::setClock(const std::function<qint64()>& clock)
{
    // Stored times are compared with the new clock's values, so a clock belongs here before the
    // first check is submitted.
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

qint64 PasswordCheckThrottle::delayedUntilMs(const QString& key) const
{
    const auto record = m_records.constFind(key);
    return record == m_records.cend() ? 0 : record->delayedUntilMs;
}

qint64 PasswordCheckThrottle::delayLeftMs(const QString& account, const QString& source) const
{
    return qMax<qint64>(0, delayedUntilMs(recordKey(account, source)) - now());
}

// Backoff outlasts the delay itself: it holds until the last failure is failureWindowMs old.
// During that time the pair's checks run one by one.
bool PasswordCheckThrottle::isInBackoff(const QString& key, qint64 now) const
{
    const auto record = m_records.constFind(key);
    return record != m_records.cend() && record->delayMs > 0 && !record->failureTimesMs.isEmpty()
           && now - record->failureTimesMs.last() < m_limits.failureWindowMs;
}

// A pair is held back while its delay runs, and in backoff also while one of its checks is
// running. The outcome of that check can then set the next delay before another one starts.
bool PasswordCheckThrottle::isHeldBack(const QString& key, qint64 now) const
{
    if (now < delayedUntilMs(key))
        return true;
    const auto pair = m_pairs.constFind(key);
    return pair != m_pairs.cend() && pair->runningCount > 0 && isInBackoff(key, now);
}

void PasswordCheckThrottle::refuse(const QString& reason)
{
    // The limiter is static, so all throttles in the process share it.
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
    // This form discards the start time and sets no skip callback, so the caller is not told when
    // its waiting check is dropped.
    check.start = [start](qint64) { start(); };
    return submit(check);
}

// Admitted covers both a check that has started and one that waits; a waiting check later gets
// either its start or its skip. The early returns for Delayed and for a full connection leave the
// queues untouched.
PasswordCheckThrottle::Admission PasswordCheckThrottle::submit(const Check& check)
{
    const qint64 t = now();
    const QString key = recordKey(check.account, check.source);
    // The check could not start before its wait ran out, so it is turned away now. With a
    // maxWaitMs of 5000 and 6000 ms of delay left, waiting would be pointless.
    if (delayedUntilMs(key) - t >= m_limits.maxWaitMs)
        return Admission::Delayed;
    const bool hasKey = !check.connectionKey.isEmpty();
    bool hasRoom = false;
    // An entry in m_connections means that a check of this connection is running or waiting for
    // its turn. Further ones line up behind it and enter the lanes one after another.
    if (hasKey && m_connections.contains(check.connectionKey)) {
        const int behindCount = m_connections.value(check.connectionKey).behindCount;
        if (behindCount >= m_limits.maxWaitingPerConnection) {
            refuse(QStringLiteral("%1 checks wait behind the one of their connection already").arg(behindCount));
            return Admission::Overloaded;
        }
        if (!makeRoom(check, t)) {
            flushAnswers();
            return Admission::Overloaded;
        }
        // Remembered so that the code below does not push out a second check for the same
        // newcomer.
        hasRoom = true;
        // Making room may have pushed out the connection's own check.
        const auto connection = m_connections.find(check.connectionKey);
        if (connection != m_connections.end()) {
            connection->behind.push_back(addWaiting(check, t, true));
            ++connection->behindCount;
            armSweep();
            flushAnswers();
            return Admission::Admitted;
        }
    }
    // A new check may start at once if it overtakes nobody: a known one looks at its own lane, a
    // stranger at both.
    const bool isLaneFree = check.isKnown ? m_turns[KnownLane].empty() && isKnownLaneOpen()
                                          : m_turns[KnownLane].empty() && m_turns[StrangerLane].empty();
    if (m_runningChecks < m_limits.maxRunningChecks && isLaneFree && !isHeldBack(key, t)) {
        if (hasKey)
            m_connections.insert(check.connectionKey, Connection());
        // The slot and the connection are entered before the call, so that a start which calls
        // finish() directly finds them.
        countStart(key, check);
        check.start(t);
        flushAnswers();
        return Admission::Admitted;
    }
    if (!hasRoom && !makeRoom(check, t)) {
        flushAnswers();
        return Admission::Overloaded;
    }
    const quint64 serial = addWaiting(check, t, false);
    if (hasKey)
        m_connections.insert(check.connectionKey, Connection());
    // The check goes through the queue even if a slot is free, so startWaiting() decides the order
    // in one place.
    admitWaiting(serial, t);
    startWaiting();
    armSweep();
    flushAnswers();
    return Admission::Admitted;
}

// While strangers wait, known accounts leave them one slot: with 4 slots, a fourth known check has
// to wait. With a single slot nothing is reserved, and known accounts go first.
bool PasswordCheckThrottle::isKnownLaneOpen() const
{
    return m_turns[StrangerLane].empty() || m_limits.maxRunningChecks < 2
           || m_runningKnownChecks < m_limits.maxRunningChecks - 1;
}

void PasswordCheckThrottle::countStart(const QString& key, const Check& check)
{
    ++m_runningChecks;
    // The counts are kept per pair because finish() is told the account and the source, not
    // whether the check counted as known.
    Pair& pair = m_pairs[key];
    ++pair.runningCount;
    if (check.isKnown) {
        ++m_runningKnownChecks;
        ++pair.knownRunningCount;
    }
}

quint64 PasswordCheckThrottle::addWaiting(const Check& check, qint64 now, bool isBehind)
{
    // Serials grow with arrival, so sorting by serial is sorting by age, and the last one in a
    // source's set is its newest.
    const quint64 serial = ++m_lastSerial;
    m_waiting.insert(serial, Waiting{check, now, isBehind});
    const int lane = laneOf(check);
    std::set<quint64>& waiting = m_sources[check.source].waiting[lane];
    waiting.insert(serial);
    countWaiting(check.source, lane, int(waiting.size()) - 1, int(waiting.size()));
    return serial;
}

// The serial must be live. It is removed from m_waiting and from the source's counts, but stays in
// whatever queue holds it and is skipped there later.
PasswordCheckThrottle::Waiting PasswordCheckThrottle::takeWaiting(quint64 serial)
{
    const auto it = m_waiting.find(serial);
    Waiting waiting = std::move(*it);
    m_waiting.erase(it);
    const int lane = laneOf(waiting.check);
    // Refers to the moved-out local, not to the map entry, so it stays valid when the source is
    // erased below.
    const QString& source = waiting.check.source;
    const auto entry = m_sources.find(source);
    if (entry != m_sources.end()) {
        std::set<quint64>& serials = entry->waiting[lane];
        const int count = int(serials.size());
        serials.erase(serial);
        countWaiting(source, lane, count, int(serials.size()));
        eraseSourceIfIdle(source);
    }
    return waiting;
}

// The count is part of the sort key in m_busiest, so a change from 2 to 3 must erase {2, source}
// and insert {3, source}. Zero is not stored, which means that a source found there has a check to
// give up.
void PasswordCheckThrottle::countWaiting(const QString& source, int lane, int oldCount, int newCount)
{
    if (oldCount == newCount)
        return;
    if (oldCount > 0)
        m_busiest[lane].erase({oldCount, source});
    if (newCount > 0)
        m_busiest[lane].insert({newCount, source});
}

void PasswordCheckThrottle::eraseSourceIfIdle(const QString& source)
{
    const auto entry = m_sources.find(source);
    if (entry == m_sources.end())
        return;
    for (int lane = 0; lane < LaneCount; ++lane) {
        // One in turns is erased when its turn finds nothing.
        if (entry->isInTurns[lane] || !entry->waiting[lane].empty())
            return;
    }
    m_sources.erase(entry);
}

// Returns true when there is room for one more check, if need be by dropping the newest check of
// the source with the most waiting. The dropped check's answer is only queued, so the caller has
// to flush.
bool PasswordCheckThrottle::makeRoom(const Check& check, qint64 now)
{
    if (int(m_waiting.size()) < m_limits.maxWaitingChecks)
        return true;
    const int ownLane = laneOf(check);
    // A known account's check takes a stranger's place first; a stranger's never takes a known one's.
    for (int lane = StrangerLane; lane <= ownLane; ++lane) {
        if (m_busiest[lane].empty())
            continue;
        // A copy, since the drop below changes m_busiest.
        const auto [count, source] = *m_busiest[lane].rbegin();
        // In its own lane a newcomer must come from a source with clearly fewer checks. Against a
        // busiest count of 10, a source with 8 waiting gets in, while one with 9 would reach 10
        // itself and is refused.
        if (lane == ownLane) {
            const auto own = m_sources.constFind(check.source);
            const int ownCount = own == m_sources.cend() ? 0 : int(own->waiting[lane].size());
            // The newest of the busiest source would be the new one itself.
            if (ownCount + 1 >= count)
                break;
        }
        drop(*m_sources.constFind(source)->waiting[lane].rbegin(), Skip::PushedOut, now);
        return true;
    }
    refuse(QStringLiteral("%1 checks wait already").arg(m_waiting.size()));
    return false;
}

// Removes a waiting check and queues its answer without calling it. If it was its connection's
// current check, the next one moves up, which can drop further checks in turn.
void PasswordCheckThrottle::drop(quint64 serial, Skip skip, qint64 now)
{
    Waiting waiting = takeWaiting(serial);
    if (waiting.isBehind) {
        const auto connection = m_connections.find(waiting.check.connectionKey);
        if (connection != m_connections.end())
            --connection->behindCount;
    } else {
        releaseConnection(waiting.check.connectionKey, now);
    }
    m_answers.append({std::move(waiting.check), skip});
}

void PasswordCheckThrottle::admitWaiting(quint64 serial, qint64 now)
{
    const Waiting& waiting = m_waiting[serial];
    if (isHeldBack(recordKey(waiting.check.account, waiting.check.source), now))
        hold(serial, now);
    else
        enqueueReady(serial, false);
}

// Parks a check with its pair. The wait is measured from submission: one waiting since 1000 with a
// maxWaitMs of 5000 is dropped if the delay lasts until 6000, and held if it ends at 5999.
void PasswordCheckThrottle::hold(quint64 serial, qint64 now)
{
    const Waiting& waiting = m_waiting[serial];
    const QString key = recordKey(waiting.check.account, waiting.check.source);
    const qint64 until = delayedUntilMs(key);
    if (until - waiting.sinceMs >= m_limits.maxWaitMs) {
        drop(serial, Skip::Delayed, now);
        return;
    }
    m_pairs[key].held.push_back(serial);
    // With no delay left, the check is waiting for a running one of its pair, and finish()
    // releases it without an entry here.
    if (until > now)
        m_releases.insert({until, key});
}

void PasswordCheckThrottle::enqueueReady(quint64 serial, bool isFirst)
{
    const Waiting& waiting = m_waiting[serial];
    const int lane = laneOf(waiting.check);
    const QString source = waiting.check.source;
    Source& entry = m_sources[source];
    if (isFirst)
        entry.queue[lane].push_front(serial);
    else
        entry.queue[lane].push_back(serial);
    // A source stands in the turns once, however many checks it has. If A has three ready and B
    // has one, the order is A, B, A, A.
    if (!entry.isInTurns[lane]) {
        entry.isInTurns[lane] = true;
        m_turns[lane].push_back(source);
    }
}

// Called when the connection's current check has finished or been dropped. The oldest live check
// behind it becomes the current one; with none left, the entry goes and the connection counts as
// idle.
void PasswordCheckThrottle::releaseConnection(const QString& connectionKey, qint64 now)
{
    if (connectionKey.isEmpty())
        return;
    const auto connection = m_connections.find(connectionKey);
    if (connection == m_connections.end())
        return;
    Serials& behind = connection->behind;
    while (!behind.empty() && !isLive(behind.front()))
        behind.pop_front();
    if (behind.empty()) {
        m_connections.erase(connection);
        return;
    }
    const quint64 next = behind.front();
    behind.pop_front();
    // Count and flag are updated before admitWaiting(), which can drop the check and come back
    // here for the same connection. The iterator must not be used after that call.
    --connection->behindCount;
    m_waiting[next].isBehind = false;
    admitWaiting(next, now);
}

// Looks again at the checks parked with a pair, after a delay has run out or a check of the pair
// has finished. They are parked again, dropped or made ready, depending on the pair's record at
// this moment.
void PasswordCheckThrottle::releaseHeld(const QString& key, qint64 now)
{
    const auto pair = m_pairs.find(key);
    if (pair == m_pairs.end())
        return;
    Serials held;
    for (const quint64 serial : pair->held) {
        if (isLive(serial))
            held.push_back(serial);
    }
    pair->held.clear();
    if (held.empty()) {
        if (pair->runningCount == 0)
            m_pairs.erase(pair);
        return;
    }
    const qint64 until = delayedUntilMs(key);
    if (now < until) {
        // Still delayed: those whose wait ends first are answered now.
        std::vector<quint64> late;
        for (const quint64 serial : held) {
            if (until - m_waiting[serial].sinceMs >= m_limits.maxWaitMs)
                late.push_back(serial);
            else
                pair->held.push_back(serial);
        }
        // The delay may have grown since the last entry was made, so the pair is entered again
        // under its present end.
        if (!pair->held.empty())
            m_releases.insert({until, key});
        // Dropping comes last, because it may admit another check and change m_pairs, after which
        // the iterator could be invalid.
        for (const quint64 serial : late)
            drop(serial, Skip::Delayed, now);
        return;
    }
    // Having waited, they go first in their source's queue; in backoff, one at a time.
    if (isInBackoff(key, now)) {
        // No release time is needed: the running check's finish() comes back here.
        if (pair->runningCount > 0) {
            pair->held = std::move(held);
            return;
        }
        const quint64 first = held.front();
        held.pop_front();
        pair->held = std::move(held);
        enqueueReady(first, true);
        return;
    }
    // Pushing to the front in reverse keeps the order of arrival: for 7 and 9, first 9 goes in
    // front, then 7.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        enqueueReady(*it, true);
}

bool PasswordCheckThrottle::isSkipped(const Waiting& waiting, qint64 now, Skip* skip) const
{
    // hasConnection tells a check whose connection object has gone from one that was submitted
    // without any.
    if (waiting.check.hasConnection && waiting.check.connection.isNull())
        *skip = Skip::ConnectionGone;
    else if (now - waiting.sinceMs >= m_limits.maxWaitMs)
        *skip = Skip::TimedOut;
    else
        return false;
    return true;
}

void PasswordCheckThrottle::startWaiting()
{
    // A start may call back in: the loop below goes on with what it changed.
    if (m_isStarting)
        return;
    m_isStarting = true;
    const qint64 t = now();
    while (m_runningChecks < m_limits.maxRunningChecks) {
        // If this picks the strangers' lane and it is empty, the known lane is empty too, because
        // it is open whenever no stranger waits. The break below therefore means that nothing is
        // ready.
        const int lane = !m_turns[KnownLane].empty() && isKnownLaneOpen() ? KnownLane : StrangerLane;
        std::deque<QString>& turns = m_turns[lane];
        if (turns.empty())
            break;
        const QString source = std::move(turns.front());
        turns.pop_front();
        const auto entry = m_sources.find(source);
        if (entry == m_sources.end())
            continue;
        Serials& queue = entry->queue[lane];
        while (!queue.empty() && !isLive(queue.front()))
            queue.pop_front();
        if (queue.empty()) {
            entry->isInTurns[lane] = false;
            eraseSourceIfIdle(source);
            continue;
        }
        const quint64 serial = queue.front();
        queue.pop_front();
        // Stale serials are cleared again so that the source goes back into the turns only with a
        // live check. This is settled before the drop, hold or start below, which can queue new
        // checks for the same source.
        while (!queue.empty() && !isLive(queue.front()))
            queue.pop_front();
        if (queue.empty())
            entry->isInTurns[lane] = false;
        else
            turns.push_back(source);
        Skip skip;
        const Waiting& waiting = m_waiting[serial];
        const QString key = recordKey(waiting.check.account, waiting.check.source);
        if (isSkipped(waiting, t, &skip)) {
            drop(serial, skip, t);
            continue;
        }
        // The pair may have failed, or started another check, since this one was queued, so it is
        // tested again.
        if (isHeldBack(key, t)) {
            hold(serial, t);
            continue;
        }
        // Taken out and counted before the call, so that a start calling back in sees the slot as
        // used. The local copy also keeps the callback alive while it runs.
        Waiting started = takeWaiting(serial);
        countStart(key, started.check);
        started.check.start(t);
    }
    m_isStarting = false;
}

void PasswordCheckThrottle::sweep()
{
    const qint64 t = now();
    // Collected first, since dropping changes m_waiting during the walk.
    std::vector<std::pair<quint64, Skip>> skipped;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        Skip skip;
        if (isSkipped(*it, t, &skip))
            skipped.push_back({it.key(), skip});
    }
    // Answered oldest first.
    std::sort(skipped.begin(), skipped.end());
    for (const auto& [serial, skip] : skipped) {
        // An earlier drop may have taken this one along through its connection.
        if (isLive(serial))
            drop(serial, skip, t);
    }
    // A pair that is still delayed is entered again with an end later than t, so the loop comes to
    // an end.
    while (!m_releases.empty() && m_releases.begin()->first <= t) {
        const QString key = m_releases.begin()->second;
        m_releases.erase(m_releases.begin());
        releaseHeld(key, t);
    }
    compact();
    startWaiting();
    armSweep();
    flushAnswers();
}

// Clears serials of checks that are no longer waiting out of the middle of the queues; elsewhere
// they are removed just when they reach the front. The behindCount needs no change, as drop() has
// already lowered it.
void PasswordCheckThrottle::compact()
{
    const auto keepLive = [this](Serials* serials) {
        serials->erase(std::remove_if(serials->begin(), serials->end(), [this](quint64 s) { return !isLive(s); }),
                       serials->end());
    };
    for (Source& source : m_sources) {
        for (Serials& queue : source.queue)
            keepLive(&queue);
    }
    for (Connection& connection : m_connections)
        keepLive(&connection.behind);
    for (Pair& pair : m_pairs)
        keepLive(&pair.held);
}

void PasswordCheckThrottle::armSweep()
{
    if (m_waiting.isEmpty()) {
        m_sweepTimer->stop();
        return;
    }
    qint64 interval = m_limits.sweepIntervalMs;
    // The timer wakes for the first release if that comes before the regular sweep: 300 ms ahead
    // gives 300 instead of an interval of 1000, and an overdue one gives 0.
    if (!m_releases.empty())
        interval = qBound<qint64>(0, m_releases.begin()->first - now(), interval);
    // A timer that fires early enough is left running, or a steady flow of submissions would keep
    // pushing the sweep back.
    if (!m_sweepTimer->isActive() || m_sweepTimer->remainingTime() > interval)
        m_sweepTimer->start(int(interval));
}

void PasswordCheckThrottle::flushAnswers()
{
    // An answer may call back in: the loop below answers what that adds.
    if (m_isAnswering)
        return;
    m_isAnswering = true;
    while (!m_answers.isEmpty()) {
        // Taken off the list before the call, as the callback may add answers.
        const auto [check, skip] = m_answers.takeFirst();
        if (check.skip)
            check.skip(skip);
    }
    m_isAnswering = false;
}

// Call it once for each started check, with the keys it was submitted under. The outcome is
// recorded before anything is released, so the next check of the pair already meets the new delay.
void PasswordCheckThrottle::finish(const QString& connectionKey, const QString& account, const QString& source,
                                   Outcome outcome, qint64 startedAtMs)
{
    if (m_runningChecks > 0)
        --m_runningChecks;
    const qint64 t = now();
    const QString key = recordKey(account, source);
    const auto pair = m_pairs.find(key);
    if (pair != m_pairs.end() && pair->runningCount > 0) {
        --pair->runningCount;
        // Of a pair that came to be known meanwhile, the first to finish counts as its known one:
        // the counts are right again once all have finished.
        if (pair->knownRunningCount > 0) {
            --pair->knownRunningCount;
            --m_runningKnownChecks;
        }
    }
    // Success forgets the pair's failures and its delay. An outcome that is neither valid nor
    // invalid leaves the record as it was.
    if (outcome == Outcome::Valid)
        m_records.remove(key);
    else if (outcome == Outcome::Invalid)
        recordFailure(account, source, t, startedAtMs < 0 ? t : startedAtMs);
    releaseConnection(connectionKey, t);
    // After a failure that sets a delay, this enters the parked checks under the new end or drops
    // those that cannot wait so long.
    releaseHeld(key, t);
    startWaiting();
    armSweep();
    flushAnswers();
}

void PasswordCheckThrottle::recordFailure(const QString& account, const QString& source, qint64 now,
                                          qint64 startedAtMs)
{
    const QString key = recordKey(account, source);
    // Pruning happens before the reference below is taken, and just for a new pair, since a known
    // one does not make the map grow.
    if (!m_records.contains(key) && m_records.size() >= m_limits.maxRecords)
        pruneRecords(now);
    Record& record = m_records[key];
    while (!record.failureTimesMs.isEmpty() && now - record.failureTimesMs.first() >= m_limits.failureWindowMs)
        record.failureTimesMs.removeFirst();
    // With every earlier failure outside the window, the next delay starts again from
    // firstDelayMs.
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
    // With a first delay of 1000 and a maximum of 5000 the steps are 1000, 2000, 4000, 5000, and
    // then 5000 again.
    record.delayMs = record.delayMs == 0 ? m_limits.firstDelayMs : qMin(record.delayMs * 2, m_limits.maxDelayMs);
    record.delayedUntilMs = now + record.delayMs;
    static LogRateLimiter limiter(QStringLiteral("Delayed logins"));
    if (limiter.allow())
        qWarning().noquote() << QStringLiteral("Logins of \"%1\" from %2 are held back for %3 ms after %4 failed checks")
                                    .arg(account, source)
                                    .arg(record.delayMs)
                                    .arg(record.failureTimesMs.size());
}

// Removes records whose window and delay have both run out. If the map is still full, the record
// with the oldest last failure makes way, so the new one fits within maxRecords.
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
        // An empty oldestKey means that none has been chosen yet; a real key contains at least the
        // separator.
        if (oldestKey.isEmpty() || last < oldestTime) {
            oldestTime = last;
            oldestKey = it.key();
        }
        ++it;
    }
    if (m_records.size() >= m_limits.maxRecords)
        m_records.remove(oldestKey);
}
