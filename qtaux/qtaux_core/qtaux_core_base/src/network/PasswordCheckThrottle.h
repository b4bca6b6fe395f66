#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <deque>
#include <functional>

class QTimer;

// Bounds what password checks cost the process, for every way of logging in alike, and shares
// the checks fairly among the sources:
// - at most maxRunningChecks started and not finished, about the threads of the pool they run
//   on, so that the checks queue here and not in the pool;
// - a check that cannot start at once waits in the queue of its source; a freed slot takes the
//   next check of the next source that has one, round robin, first come first served within a
//   source; so a flood from one source delays another's check by one check per busy source;
// - one check at a time per connection: a further one waits behind it (a few at most);
// - at most maxWaitingPerSource waiting per source and maxWaitingChecks in all, beyond which a
//   check is refused at once; one that has waited maxWaitMs is answered without a start, as one
//   whose connection has gone is;
// - after failuresBeforeDelay failed checks of one account from one source within
//   failureWindowMs, that account is not checked from that source for a delay that starts at
//   firstDelayMs and doubles with the first failure after each delay has run out, up to
//   maxDelayMs; a success from the source clears its record. Other sources, and other accounts
//   of the source, are not slowed.
// Main thread only.
class PasswordCheckThrottle : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // The threads of the global pool.
        int maxRunningChecks = 0;
        int maxWaitingPerSource = 256;
        int maxWaitingChecks = 20000;
        qint64 maxWaitMs = 30 * 1000;
        // How often the waiting are looked through for the expired and the gone.
        int sweepIntervalMs = 1000;
        // Waiting behind the check of their own connection (counted with their source's).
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
        // Answered as a wrong password, without a check.
        Delayed,
        // Too many checks wait already: answered as a server error, without a check.
        Overloaded,
    };

    // Why an admitted check never started.
    enum class Skip {
        // Its account was delayed from its source while it waited.
        Delayed,
        // It waited maxWaitMs.
        TimedOut,
        // Its connection went while it waited.
        ConnectionGone,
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
        // Tracked when set: its deletion means the connection has gone.
        QPointer<QObject> connection;
        bool hasConnection = false;
        // Runs within submit() or later, on this thread, with the clock's time to give to finish().
        std::function<void(qint64 startedAtMs)> start;
        // Runs later, on this thread, for an admitted check that is not started; may be null.
        std::function<void(Skip)> skip;
    };

    // What a refused login is told to wait before it tries again.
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

    int runningCheckCount() const { return m_runningChecks; }
    int waitingCheckCount() const { return m_waitingChecks; }
    int pendingCheckCount() const { return m_runningChecks + m_waitingChecks; }

private:
    struct Waiting
    {
        Check check;
        qint64 sinceMs = 0;
    };
    struct Source
    {
        // Ready to start; a connection's further checks wait behind it in its Connection.
        std::deque<Waiting> queue;
        // Those and the ones behind their connections.
        int waitingCount = 0;
        bool isInTurns = false;
    };
    // A connection with a check running or in its source's queue.
    struct Connection
    {
        std::deque<Waiting> behind;
    };
    struct Record
    {
        QList<qint64> failureTimesMs;
        qint64 delayMs = 0;
        qint64 delayedUntilMs = 0;
    };

    qint64 now() const;
    static QString recordKey(const QString& account, const QString& source);
    bool isDelayed(const QString& account, const QString& source, qint64 now) const;
    void refuse(const QString& reason);
    // Into its source's queue, ready to start in its turn.
    void enqueueReady(Waiting&& waiting);
    // The connection's check is done: its next goes into its source's queue.
    void releaseConnection(const QString& connectionKey);
    void forgetWaiting(const QString& source);
    void startWaiting();
    void sweep();
    bool isSkipped(const Waiting& waiting, qint64 now, Skip* skip) const;
    void recordFailure(const QString& account, const QString& source, qint64 now, qint64 startedAtMs);
    void pruneRecords(qint64 now);

    Limits m_limits;
    std::function<qint64()> m_clock;
    QTimer* m_sweepTimer = nullptr;
    int m_runningChecks = 0;
    int m_waitingChecks = 0;
    bool m_isStarting = false;
    QHash<QString, Source> m_sources;
    // Sources with a check in their queue, each once, in the order of their turns.
    std::deque<QString> m_turns;
    QHash<QString, Connection> m_connections;
    QHash<QString, Record> m_records;
};
