#pragma once

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QHash>
#include <QMultiHash>
#include <set>
#include <utility>

class QSocketNotifier;
class QThread;

// An event dispatcher for threads that hold many sockets (Linux epoll, level-triggered). A pass
// costs the ready descriptors and the due timers, whatever the number of descriptors watched:
// the interest set lives in the kernel, and timers are kept sorted by their time. Install it with
// QThread::setEventDispatcher before the thread starts.
//
// Socket notifiers get QEvent::SockAct and timers QTimerEvent, as from Qt's own dispatchers.
// Events posted during a wait are sent before the socket events of that wait.
// Changes to the notifiers are handed to the kernel just before the next wait, so a socket that
// enables and disables its write notifier within one pass costs no system call. A handler may
// delete or disable any notifier: each ready descriptor is looked up again before each delivery,
// and a notifier enabled after the wait that reported its descriptor (a descriptor closed and
// reused, say) waits for the next one.
//
// Timers never fire early. A precise timer (and a coarse one up to 20 ms) fires within a
// millisecond of its time, a coarse one within 5 % of its interval after it, a very coarse one
// (and a coarse one from 20 s) within half a second after it, so that timers due close together
// share a wake-up. A timer fires at most once per pass and not again while its handler runs.
class EpollEventDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT

public:
    explicit EpollEventDispatcher(QObject* parent = nullptr);
    ~EpollEventDispatcher() override;

    // False when the kernel refused its descriptors (logged); such a dispatcher is not installed.
    bool isValid() const;
    // Makes a new dispatcher the one of the thread, which has not started. Without a valid one
    // the thread keeps Qt's own.
    static void install(QThread* thread);

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;

    // Any thread.
    void wakeUp() override;
    void interrupt() override;

private:
    // One notifier of a descriptor. `armedAt` is the number of the first wait whose events it
    // may get, `servedAt` that of the last wait whose event it got (a nested loop's, maybe).
    struct Watch
    {
        QSocketNotifier* notifier = nullptr;
        quint64 armedAt = 0;
        quint64 servedAt = 0;
    };
    struct Descriptor
    {
        Watch watches[3];  // by QSocketNotifier::Type
        quint32 kernelEvents = 0;  // what the kernel watches for it now
        bool inKernel = false;
        // Deleted from the kernel's set before it is added again: the number may name another file.
        bool renew = false;
        bool changed = false;

        quint32 wanted() const;  // what its notifiers watch for
    };
    struct Timer
    {
        QObject* object = nullptr;
        qint64 interval = 0;  // ms
        Qt::TimerType type = Qt::CoarseTimer;
        qint64 slack = 0;  // ns it may fire after its time
        qint64 due = 0;  // ns of the steady clock
        quint64 serial = 0;  // tells a timer from a later one of the same id
        bool running = false;  // its handler runs
    };
    using TimeKey = std::pair<qint64, int>;

    void markChanged(int fd, Descriptor& descriptor);
    void applyNotifierChanges();
    int dispatchSocketEvents(const struct epoll_event* events, int count, quint64 wait);
    bool deliver(int fd, int type, quint64 wait);
    int activateTimers();
    int waitTimeout(qint64 now) const;
    void schedule(int timerId, Timer& timer, qint64 due);
    void unschedule(int timerId, const Timer& timer);
    void drainWakeUps();

    int m_epoll = -1;
    int m_wakeUpEpoll = -1;  // the wake-up descriptor alone, for passes that exclude the sockets
    int m_wakeUpFd = -1;
    QAtomicInt m_wakeUpPending;
    QAtomicInt m_interrupted;

    QHash<int, Descriptor> m_descriptors;
    QList<int> m_changed;  // descriptors whose kernel registration is behind
    quint64 m_waits = 0;  // epoll waits done

    QHash<int, Timer> m_timers;
    QMultiHash<QObject*, int> m_timersByObject;
    std::set<TimeKey> m_byDue;  // (due, id)
    std::set<TimeKey> m_byDeadline;  // (due + slack, id): when the thread must wake for it
    quint64 m_timerSerial = 0;
};
