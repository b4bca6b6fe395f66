#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <set>
#include <utility>

class QTimer;

// Bounds what password checks cost the process, for every way of logging in alike, and shares
// the checks fairly among the sources:
// - at most maxRunningChecks started and not finished, about the threads of the pool they run
//   on, so that the checks queue here and not in the pool;
// - a check that cannot start at once waits in the queue of its source, however long it is; a
//   freed slot takes the next check of the next source that has one, round robin, first come
//   first served within a source; so a flood from one source delays another's check by one
//   check per busy source;
// - a check of an account that logged in from its source before (Check::isKnown) waits in a
//   lane of its own, which the slots serve first, in turns by source: strangers' checks delay it
//   by the checks running at most; while strangers' checks wait, known ones take all slots but
//   one, so that the known cannot shut the strangers out;
// - one check at a time per connection: a further one waits behind it (a few at most);
// - at most maxWaitingChecks waiting in all; beyond, a new check pushes out the newest waiting
//   check of the source with the most waiting, strangers' checks first, or is refused itself
//   when that source is its own; one that has waited maxWaitMs is answered without a start, as
//   one whose connection has gone is;
// - after failuresBeforeDelay failed checks of one account from one source within
//   failureWindowMs, that account's checks from that source wait for a delay that starts at
//   firstDelayMs and doubles with the first failure after each delay has run out, up to
//   maxDelayMs, and then go one at a time, each after the outcome of the one before; a success
//   from the source clears its record. A check that could not wait until the delay has run out
//   is answered as overload at once, and steps nothing. Other sources, and other accounts of the
//   source, are not slowed.
// Main thread only.
class PasswordCheckThrottle : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // The threads of the global pool.
        int maxRunningChecks = 0;
        int maxWaitingChecks = 20000;
        qint64 maxWaitMs = 30 * 1000;
        // How often the waiting are looked through for the expired and the gone.
        int sweepIntervalMs = 1000;
        // Waiting behind the check of their own connection.
        int maxWaitingPerConnection = 4;
        int failuresBeforeDelay = 5;
        qint64 failureWindowMs = 15 * 60 * 1000;
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 5 * 60 * 1000;
        // Records kept at most; beyond, the expired go and then the oldest.
        int maxRecords = 100000;
    };

    enum class Admission {
        // The check starts now or later; unless it is skipped, finish() follows its start.
        Admitted,
        // Its account is delayed from its source for longer than a check may wait: answered as
        // overload, without a check, told to retry after delayLeftMs().
        Delayed,
        // Too many checks wait already: answered as a server error, without a check.
        Overloaded,
    };

    // Why an admitted check never started; each is answered as overload.
    enum class Skip {
        // Its account came to be delayed from its source for longer than it may still wait.
        Delayed,
        // It waited maxWaitMs.
        TimedOut,
        // Its connection went while it waited.
        ConnectionGone,
        // All places were taken and a newer check took its one.
        PushedOut,
    };

    enum class Outcome {
        Valid,
        Invalid,
        // No outcome for the account (it changed meanwhile): only the slot is given back.
        Void,
    };

    struct Check
    {
        // An empty key orders nothing.
        QString connectionKey;
        QString account;
        QString source;
        // The account logged in from the source before: the check waits in the lane served first.
        bool isKnown = false;
        // Tracked when set: its deletion means the connection has gone.
        QPointer<QObject> connection;
        bool hasConnection = false;
        // Runs within submit() or later, on this thread, with the clock's time to give to finish().
        std::function<void(qint64 startedAtMs)> start;
        // Runs later, on this thread, for an admitted check that is not started; may be null.
        std::function<void(Skip)> skip;
    };

    // What a login refused for overload is told to wait before it tries again.
    static constexpr int RetryAfterSeconds = 5;

    explicit PasswordCheckThrottle(QObject* parent = nullptr);
    ~PasswordCheckThrottle() override;

    static Limits defaultLimits();
    void setLimits(const Limits& limits);
    // Milliseconds of a monotonic clock; null restores the process's own.
    void setClock(const std::function<qint64()>& clock);

    Admission submit(const Check& check);
    // A check without a connection to track and without an answer when skipped.
    Admission submit(const QString& connectionKey, const QString& account, const QString& source,
                     const std::function<void()>& start);
    // Once for every started check, with the keys it was submitted with and the time its start
    // was given (-1: now).
    void finish(const QString& connectionKey, const QString& account, const QString& source, Outcome outcome,
                qint64 startedAtMs = -1);

    // How long the account's checks from the source are still delayed; 0 when they are not.
    qint64 delayLeftMs(const QString& account, const QString& source) const;

    int runningCheckCount() const { return m_runningChecks; }
    int waitingCheckCount() const { return int(m_waiting.size()); }
    int pendingCheckCount() const { return m_runningChecks + waitingCheckCount(); }

private:
    enum Lane { StrangerLane = 0, KnownLane = 1, LaneCount = 2 };

    struct Waiting
    {
        Check check;
        qint64 sinceMs = 0;
        // Behind the check of its connection, which runs or waits.
        bool isBehind = false;
    };
    // Queues hold the serials of waiting checks; those of checks gone meanwhile are passed over.
    using Serials = std::deque<quint64>;
    struct Source
    {
        // Ready to start, by lane.
        Serials queue[LaneCount];
        bool isInTurns[LaneCount] = {false, false};
        // Every waiting check of the source by lane, wherever it waits; the newest last.
        std::set<quint64> waiting[LaneCount];
    };
    // A connection with a check running or waiting; its further checks wait behind it.
    struct Connection
    {
        Serials behind;
        int behindCount = 0;
    };
    // An account from a source with checks running or held back.
    struct Pair
    {
        int runningCount = 0;
        int knownRunningCount = 0;
        // Held for the delay, or for the outcome of the check running.
        Serials held;
    };
    struct Record
    {
        QList<qint64> failureTimesMs;
        qint64 delayMs = 0;
        qint64 delayedUntilMs = 0;
    };

    qint64 now() const;
    static QString recordKey(const QString& account, const QString& source);
    static int laneOf(const Check& check) { return check.isKnown ? KnownLane : StrangerLane; }
    qint64 delayedUntilMs(const QString& key) const;
    // Delayed before, with failures in the window: its checks go one at a time.
    bool isInBackoff(const QString& key, qint64 now) const;
    bool isHeldBack(const QString& key, qint64 now) const;
    bool isLive(quint64 serial) const { return m_waiting.contains(serial); }
    // The known lane may take a free slot now.
    bool isKnownLaneOpen() const;
    void countStart(const QString& key, const Check& check);
    void refuse(const QString& reason);

    quint64 addWaiting(const Check& check, qint64 now, bool isBehind);
    Waiting takeWaiting(quint64 serial);
    void countWaiting(const QString& source, int lane, int oldCount, int newCount);
    void eraseSourceIfIdle(const QString& source);
    // Room for one more waiting check, made by pushing out another when all are taken.
    bool makeRoom(const Check& check, qint64 now);
    // Takes the waiting check out and answers it, its connection's next going on.
    void drop(quint64 serial, Skip skip, qint64 now);
    // The waiting check is its connection's current one now: held back or queued.
    void admitWaiting(quint64 serial, qint64 now);
    void hold(quint64 serial, qint64 now);
    void enqueueReady(quint64 serial, bool isFirst);
    // The connection's check is done: its next one goes on.
    void releaseConnection(const QString& connectionKey, qint64 now);
    // What the pair holds back goes on as far as its delay and its running check let it.
    void releaseHeld(const QString& key, qint64 now);
    void startWaiting();
    void sweep();
    void compact();
    void armSweep();
    bool isSkipped(const Waiting& waiting, qint64 now, Skip* skip) const;
    void flushAnswers();
    void recordFailure(const QString& account, const QString& source, qint64 now, qint64 startedAtMs);
    void pruneRecords(qint64 now);

    Limits m_limits;
    std::function<qint64()> m_clock;
    QTimer* m_sweepTimer = nullptr;
    int m_runningChecks = 0;
    int m_runningKnownChecks = 0;
    bool m_isStarting = false;
    bool m_isAnswering = false;
    quint64 m_lastSerial = 0;
    QHash<quint64, Waiting> m_waiting;
    QHash<QString, Source> m_sources;
    // Sources with a check in their queue of the lane, each once, in the order of their turns.
    std::deque<QString> m_turns[LaneCount];
    // The sources with waiting checks of the lane by their number.
    std::set<std::pair<int, QString>> m_busiest[LaneCount];
    QHash<QString, Connection> m_connections;
    QHash<QString, Pair> m_pairs;
    // When the delays of pairs holding checks back run out.
    std::set<std::pair<qint64, QString>> m_releases;
    // Skipped checks, answered once the throttle is in order again.
    QList<std::pair<Check, Skip>> m_answers;
    QHash<QString, Record> m_records;
};
