#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>

// Bounds what password checks cost the process, for every way of logging in alike:
// - one check at a time per connection: a further one waits behind it (a few at most);
// - at most maxPendingChecks admitted and not finished (running or waiting), beyond which a
//   check is refused at once;
// - after failuresBeforeDelay failed checks of one account from one source within
//   failureWindowMs, that account is not checked from that source for a delay that starts at
//   firstDelayMs and doubles with every further failure, up to maxDelayMs; a success from the
//   source clears its record. Other sources, and other accounts of the source, are not slowed.
// Main thread only.
class PasswordCheckThrottle : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // Four times the hardware threads.
        int maxPendingChecks = 0;
        // Of those, waiting behind the check of their own connection.
        int maxWaitingPerConnection = 4;
        int failuresBeforeDelay = 5;
        qint64 failureWindowMs = 15 * 60 * 1000;
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 5 * 60 * 1000;
        // Records kept at most; beyond, the expired go and then the oldest.
        int maxRecords = 100000;
    };

    enum class Admission {
        // The check starts now or after the earlier ones of its connection; finish() follows.
        Admitted,
        // Answered as a wrong password, without a check.
        Delayed,
        // Too many checks wait already: answered as a server error, without a check.
        Overloaded,
    };

    enum class Outcome {
        Valid,
        Invalid,
        // No outcome for the account (it changed meanwhile): only the slot is given back.
        Void,
    };

    explicit PasswordCheckThrottle(QObject* parent = nullptr);

    static Limits defaultLimits();
    void setLimits(const Limits& limits);
    // Milliseconds of a monotonic clock; null restores the process's own.
    void setClock(const std::function<qint64()>& clock);

    // An empty connection key orders nothing. start runs within the call or later, on this thread.
    Admission submit(const QString& connectionKey, const QString& account, const QString& source,
                     const std::function<void()>& start);
    // Once for every admitted check, with the keys it was submitted with.
    void finish(const QString& connectionKey, const QString& account, const QString& source, Outcome outcome);

    int pendingCheckCount() const { return m_pendingChecks; }

private:
    struct Record
    {
        QList<qint64> failureTimesMs;
        qint64 delayMs = 0;
        qint64 delayedUntilMs = 0;
    };

    qint64 now() const;
    static QString recordKey(const QString& account, const QString& source);
    void pruneRecords(qint64 now);

    Limits m_limits;
    std::function<qint64()> m_clock;
    int m_pendingChecks = 0;
    QSet<QString> m_busyConnections;
    QHash<QString, QQueue<std::function<void()>>> m_waitingByConnection;
    QHash<QString, Record> m_records;
};
