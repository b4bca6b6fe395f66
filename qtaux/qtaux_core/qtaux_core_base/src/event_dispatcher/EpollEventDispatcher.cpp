/*
 * Runs a thread's event loop on epoll: a pass sends the posted events, hands notifier changes to
 * the kernel, waits until a descriptor is ready or a timer's deadline comes, then delivers socket
 * events and due timers. Handlers run inside these steps and may change notifiers and timers or
 * run a nested pass, so entries are looked up again and checked by wait number or timer serial.
 * The notifier and timer tables have no lock and belong to the dispatcher's own thread; other
 * threads reach it through wakeUp() and interrupt().
 */
#include "EpollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimerEvent>
#include <QVarLengthArray>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The epoll key of the wake-up descriptor; sockets are keyed by their number.
constexpr quint64 WakeUpKey = ~quint64(0);
constexpr int MaxEventsPerWait = 256;
constexpr qint64 NsPerMs = 1000 * 1000;

// Which epoll events wake which notifier type (hang-ups and errors wake all, as with poll()).
constexpr quint32 NotifierEvents[3] = {
    EPOLLIN | EPOLLHUP | EPOLLERR,  // QSocketNotifier::Read
    EPOLLOUT | EPOLLHUP | EPOLLERR,  // QSocketNotifier::Write
    EPOLLPRI | EPOLLHUP | EPOLLERR,  // QSocketNotifier::Exception
};
constexpr quint32 WatchedEvents[3] = {EPOLLIN, EPOLLOUT, EPOLLPRI};

qint64 steadyNowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 * NsPerMs + ts.tv_nsec;
}

// How long after its time a timer may fire, so that timers due close together share a wake-up.
qint64 timerSlackNs(qint64 intervalMs, Qt::TimerType type)
{
    // Coarse timers of 20, 1000 and 20000 ms get a slack of 0, 50 and 500 ms.
    switch (type) {
    case Qt::PreciseTimer:
        return 0;
    case Qt::CoarseTimer:
        if (intervalMs <= 20)
            return 0;
        if (intervalMs < 20000)
            return intervalMs * NsPerMs / 20;
        break;
    case Qt::VeryCoarseTimer:
        break;
    }
    return 500 * NsPerMs;
}

const char* typeName(int type)
{
    static const char* const names[3] = {"read", "write", "exception"};
    return names[type];
}

bool epollControl(int epoll, int op, int fd, quint32 events)
{
    epoll_event event;
    std::memset(&event, 0, sizeof event);
    event.events = events;
    // Widened without sign extension, so the upper 32 bits of a socket's key are clear and it
    // cannot equal WakeUpKey.
    event.data.u64 = quint64(quint32(fd));
    return epoll_ctl(epoll, op, fd, &event) == 0;
}

}  // namespace

EpollEventDispatcher::EpollEventDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent)
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_wakeUpEpoll(epoll_create1(EPOLL_CLOEXEC))
    , m_wakeUpFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_epoll < 0 || m_wakeUpEpoll < 0 || m_wakeUpFd < 0) {
        qCritical("EpollEventDispatcher: cannot create its descriptors: %s", std::strerror(errno));
        return;
    }
    epoll_event event;
    std::memset(&event, 0, sizeof event);
    event.events = EPOLLIN;
    event.data.u64 = WakeUpKey;
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeUpFd, &event) != 0
        || epoll_ctl(m_wakeUpEpoll, EPOLL_CTL_ADD, m_wakeUpFd, &event) != 0) {
        qCritical("EpollEventDispatcher: cannot watch its wake-up descriptor: %s", std::strerror(errno));
        close(m_wakeUpFd);
        // Makes isValid() false and keeps the destructor from closing the number a second time.
        m_wakeUpFd = -1;
    }
}

EpollEventDispatcher::~EpollEventDispatcher()
{
    for (int fd : {m_epoll, m_wakeUpEpoll, m_wakeUpFd}) {
        if (fd >= 0)
            close(fd);
    }
}

bool EpollEventDispatcher::isValid() const
{
    return m_epoll >= 0 && m_wakeUpEpoll >= 0 && m_wakeUpFd >= 0;
}

void EpollEventDispatcher::install(QThread* thread)
{
    auto* dispatcher = new EpollEventDispatcher();
    if (!dispatcher->isValid()) {
        delete dispatcher;
        return;
    }
    thread->setEventDispatcher(dispatcher);
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.storeRelaxed(0);
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool includeTimers = !(flags & QEventLoop::X11ExcludeTimers);
    const bool includeNotifiers = !(flags & QEventLoop::ExcludeSocketNotifiers);
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !m_interrupted.loadRelaxed();
    if (canWait)
        emit aboutToBlock();
    // A posted event's handler or a slot of aboutToBlock() may have called interrupt(); the pass
    // then ends without waiting.
    if (m_interrupted.loadRelaxed())
        return false;

    applyNotifierChanges();
    // Zero only polls. With timers excluded a waiting pass uses -1, no limit, since a timer it
    // will not fire must not end the wait.
    int timeout = 0;
    if (canWait)
        timeout = includeTimers ? waitTimeout(steadyNowNs()) : -1;
    // A post after sendPostedEvents() above wrote the wake-up descriptor, so this wait returns.
    epoll_event events[MaxEventsPerWait];
    // Ready descriptors beyond the 256 that fit are not lost: the watch is level-triggered, so a
    // later wait reports them.
    int count = epoll_wait(includeNotifiers ? m_epoll : m_wakeUpEpoll, events, MaxEventsPerWait, timeout);
    if (count < 0) {
        if (errno != EINTR)
            qCritical("EpollEventDispatcher: epoll_wait failed: %s", std::strerror(errno));
        count = 0;
    }
    // Kept in a local because a handler's nested pass moves m_waits on, while the events here
    // still belong to this wait.
    const quint64 wait = ++m_waits;

    int handled = 0;
    for (int i = 0; i < count; ++i) {
        if (events[i].data.u64 == WakeUpKey) {
            // The flag is cleared before the posts are sent, so a post whose wakeUp() found it
            // still set and wrote nothing is picked up just below.
            drainWakeUps();
            // Posts that came during the wait go before its socket events, as with Qt's glib
            // dispatcher: a worker started by a post listens before its socket reports.
            QCoreApplication::sendPostedEvents();
            ++handled;
        }
    }
    if (includeNotifiers)
        handled += dispatchSocketEvents(events, count, wait);
    if (includeTimers)
        handled += activateTimers();
    return handled > 0;
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    const int type = int(notifier->type());
    if (fd < 0 || type < 0 || type > 2) {
        qWarning("EpollEventDispatcher: notifier of invalid socket %d or type %d ignored", fd, type);
        return;
    }
    auto it = m_descriptors.find(fd);
    if (it == m_descriptors.end())
        it = m_descriptors.insert(fd, Descriptor());
    Descriptor& descriptor = *it;
    Watch& watch = descriptor.watches[type];
    if (watch.notifier == notifier)
        return;
    if (watch.notifier) {
        // The first one's socket was closed without disabling it, and the number was reused.
        qWarning("EpollEventDispatcher: another %s notifier of socket %d replaces the first", typeName(type), fd);
        descriptor.renew = true;
    } else if (descriptor.inKernel && descriptor.wanted() == 0) {
        // All its notifiers went in this pass: the number may name another file by now.
        descriptor.renew = true;
    }
    watch.notifier = notifier;
    // If a handler run for wait 7 enables this notifier, armedAt is 8 and deliver() passes it over
    // for the remaining events of wait 7.
    watch.armedAt = m_waits + 1;
    watch.servedAt = 0;
    markChanged(fd, descriptor);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    const int type = int(notifier->type());
    auto it = m_descriptors.find(fd);
    if (it == m_descriptors.end() || type < 0 || type > 2 || it->watches[type].notifier != notifier)
        return;
    // The descriptor's entry stays until applyNotifierChanges(), which needs its inKernel and
    // kernelEvents to know what the kernel still holds.
    it->watches[type] = Watch();
    markChanged(fd, *it);
}

quint32 EpollEventDispatcher::Descriptor::wanted() const
{
    quint32 events = 0;
    for (int type = 0; type < 3; ++type) {
        if (watches[type].notifier)
            events |= WatchedEvents[type];
    }
    return events;
}

void EpollEventDispatcher::markChanged(int fd, Descriptor& descriptor)
{
    if (descriptor.changed)
        return;
    descriptor.changed = true;
    m_changed.append(fd);
}

// Works from the final state of each changed descriptor, not from the changes one by one. No
// handler runs in here, so m_changed cannot grow during the loop.
void EpollEventDispatcher::applyNotifierChanges()
{
    for (int fd : std::as_const(m_changed)) {
        auto it = m_descriptors.find(fd);
        if (it == m_descriptors.end())
            continue;
        Descriptor& descriptor = *it;
        descriptor.changed = false;
        const quint32 wanted = descriptor.wanted();
        if (descriptor.renew && descriptor.inKernel) {
            // ENOENT or EBADF when the file went already.
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            descriptor.inKernel = false;
        }
        descriptor.renew = false;
        if (wanted == 0) {
            if (descriptor.inKernel)
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            // descriptor refers into this entry and must not be used after the erase.
            m_descriptors.erase(it);
            continue;
        }
        // With a read notifier in place and a write notifier enabled and disabled since the last
        // wait, wanted is EPOLLIN again and the kernel needs no call.
        if (descriptor.inKernel && wanted == descriptor.kernelEvents)
            continue;
        bool done;
        if (descriptor.inKernel) {
            // ENOENT: the socket was closed while watched, which took it out of the set.
            done = epollControl(m_epoll, EPOLL_CTL_MOD, fd, wanted)
                   || (errno == ENOENT && epollControl(m_epoll, EPOLL_CTL_ADD, fd, wanted));
        } else {
            done = epollControl(m_epoll, EPOLL_CTL_ADD, fd, wanted)
                   || (errno == EEXIST && epollControl(m_epoll, EPOLL_CTL_MOD, fd, wanted));
        }
        if (!done) {
            qWarning("EpollEventDispatcher: cannot watch socket %d: %s", fd, std::strerror(errno));
            // The entry stays, marked as absent from the kernel, so a later change tries to add it
            // afresh.
            descriptor.inKernel = false;
            descriptor.kernelEvents = 0;
            continue;
        }
        descriptor.inKernel = true;
        descriptor.kernelEvents = wanted;
    }
    m_changed.clear();
}

int EpollEventDispatcher::dispatchSocketEvents(const epoll_event* events, int count, quint64 wait)
{
    int handled = 0;
    for (int i = 0; i < count; ++i) {
        if (events[i].data.u64 == WakeUpKey)
            continue;
        const int fd = int(quint32(events[i].data.u64));
        if (!m_descriptors.contains(fd)) {
            // Left in the kernel's set by a file that outlived its number; never ours again.
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            continue;
        }
        for (int type = 0; type < 3; ++type) {
            // A bare hang-up matches all three types, so the notifiers present are served in the
            // order read, write, exception.
            if ((events[i].events & NotifierEvents[type]) && deliver(fd, type, wait))
                ++handled;
        }
    }
    return handled;
}

bool EpollEventDispatcher::deliver(int fd, int type, quint64 wait)
{
    // Looked up for each delivery: the handler before may have deleted or replaced the notifier.
    const auto it = m_descriptors.find(fd);
    if (it == m_descriptors.end())
        return false;
    Watch& watch = it->watches[type];
    // armedAt above wait means the notifier was enabled after these events were collected;
    // servedAt above wait means a nested pass already served it from a newer wait, which makes
    // this event stale.
    if (!watch.notifier || watch.armedAt > wait || watch.servedAt > wait)
        return false;
    // Stored before the handler runs, because the handler may erase the entry and leave watch
    // dangling, or serve a later wait in a nested pass.
    watch.servedAt = wait;
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(watch.notifier, &event);
    return true;
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object)
{
    if (timerId <= 0 || interval < 0 || !object) {
        qWarning("EpollEventDispatcher: invalid timer %d of interval %lld ignored", timerId, qlonglong(interval));
        return;
    }
    // Reusing an id without this would overwrite the entry and leave its old keys behind in the
    // two sorted sets.
    unregisterTimer(timerId);
    Timer timer;
    timer.object = object;
    timer.interval = interval;
    timer.type = timerType;
    timer.slack = timerSlackNs(interval, timerType);
    timer.serial = ++m_timerSerial;
    Timer& stored = *m_timers.insert(timerId, timer);
    m_timersByObject.insert(object, timerId);
    schedule(timerId, stored, steadyNowNs() + interval * NsPerMs);
}

bool EpollEventDispatcher::unregisterTimer(int timerId)
{
    const auto it = m_timers.find(timerId);
    if (it == m_timers.end())
        return false;
    // The sorted keys and the object's entry are found from the stored timer, so the timer itself
    // is erased last.
    unschedule(timerId, *it);
    m_timersByObject.remove(it->object, timerId);
    m_timers.erase(it);
    return true;
}

bool EpollEventDispatcher::unregisterTimers(QObject* object)
{
    const QList<int> ids = m_timersByObject.values(object);
    for (int timerId : ids) {
        const auto it = m_timers.find(timerId);
        if (it == m_timers.end())
            continue;
        unschedule(timerId, *it);
        m_timers.erase(it);
    }
    m_timersByObject.remove(object);
    return !ids.isEmpty();
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> timers;
    // values() lists the last inserted first: give them in the order they were registered.
    const QList<int> ids = m_timersByObject.values(object);
    for (auto id = ids.crbegin(); id != ids.crend(); ++id) {
        const Timer& timer = *m_timers.constFind(*id);
        timers.append(TimerInfo(*id, int(qMin<qint64>(timer.interval, INT_MAX)), timer.type));
    }
    return timers;
}

int EpollEventDispatcher::remainingTime(int timerId)
{
    const auto it = m_timers.constFind(timerId);
    if (it == m_timers.cend())
        return -1;
    // Counted to the due time without the slack, and rounded up below: 1.2 ms left gives 2.
    const qint64 left = it->due - steadyNowNs();
    return left <= 0 ? 0 : int(qMin<qint64>((left + NsPerMs - 1) / NsPerMs, INT_MAX));
}

// m_byDue tells which timers may fire, m_byDeadline when the thread must wake. A coarse 1000 ms
// timer due at 980 ms has its deadline at 1030, so a precise timer that wakes the thread at 1000
// lets it fire along. The timer must not be in the sets already.
void EpollEventDispatcher::schedule(int timerId, Timer& timer, qint64 due)
{
    timer.due = due;
    m_byDue.insert({due, timerId});
    m_byDeadline.insert({due + timer.slack, timerId});
}

// The keys are rebuilt from due and slack, so this must run before either changes.
void EpollEventDispatcher::unschedule(int timerId, const Timer& timer)
{
    m_byDue.erase({timer.due, timerId});
    m_byDeadline.erase({timer.due + timer.slack, timerId});
}

int EpollEventDispatcher::waitTimeout(qint64 now) const
{
    for (const TimeKey& key : m_byDeadline) {
        // A timer whose handler runs a nested loop does not wake that loop.
        if (m_timers.constFind(key.second)->running)
            continue;
        const qint64 left = key.first - now;
        // Rounded up, because rounding down would give zero timeouts and a busy loop for the last
        // fraction of a millisecond.
        return left <= 0 ? 0 : int(qMin<qint64>((left + NsPerMs - 1) / NsPerMs, INT_MAX));
    }
    return -1;
}

int EpollEventDispatcher::activateTimers()
{
    // The timers due now, taken before any fires: one whose handler restarts it, or a zero
    // timer, waits for the next pass, and the sockets are polled in between.
    const qint64 now = steadyNowNs();
    QVarLengthArray<std::pair<int, quint64>, 32> dueTimers;
    for (auto key = m_byDue.cbegin(); key != m_byDue.cend() && key->first <= now; ++key) {
        const Timer& timer = *m_timers.constFind(key->second);
        if (!timer.running)
            dueTimers.append({key->second, timer.serial});
    }
    int fired = 0;
    for (const auto& [timerId, serial] : dueTimers) {
        // An earlier handler in this loop may have removed the timer or given its id to a new one,
        // which the serial shows.
        auto it = m_timers.find(timerId);
        if (it == m_timers.end() || it->serial != serial)
            continue;
        Timer& timer = *it;
        unschedule(timerId, timer);
        // Counted from the due time, so small delays do not add up: a 100 ms timer due at 1000 and
        // fired at 1030 comes next at 1100. Fired at 1250, it finds 1100 already past and moves to
        // 1350 instead of catching up.
        qint64 next = timer.due + timer.interval * NsPerMs;
        if (next < now)
            next = now + timer.interval * NsPerMs;
        // Rescheduled before the handler runs, so the handler can query or unregister it like any
        // other timer.
        schedule(timerId, timer, next);
        // Makes a nested pass skip this timer, both in waitTimeout() and when it collects the due
        // ones.
        timer.running = true;
        QTimerEvent event(timerId);
        // The handler may add or remove timers, which can move or erase the hash entry, so timer
        // must not be used after this.
        QCoreApplication::sendEvent(timer.object, &event);
        ++fired;
        // The handler may have killed it, or killed it and got the same id for a new one.
        it = m_timers.find(timerId);
        if (it != m_timers.end() && it->serial == serial)
            it->running = false;
    }
    return fired;
}

void EpollEventDispatcher::wakeUp()
{
    // Only the call that sets the flag writes; further ones rely on that write until it is
    // drained. EAGAIN means the counter is full, so the descriptor is readable anyway.
    if (m_wakeUpPending.testAndSetAcquire(0, 1)) {
        const eventfd_t one = 1;
        if (write(m_wakeUpFd, &one, sizeof one) != sizeof one && errno != EAGAIN)
            qCritical("EpollEventDispatcher: cannot wake the thread: %s", std::strerror(errno));
    }
}

void EpollEventDispatcher::interrupt()
{
    m_interrupted.storeRelaxed(1);
    wakeUp();
}

void EpollEventDispatcher::drainWakeUps()
{
    eventfd_t value;
    // Read before the flag is cleared: a wake-up in between then writes again.
    while (read(m_wakeUpFd, &value, sizeof value) < 0 && errno == EINTR) {
    }
    // Cleared last: in the other order a wake-up in between would set the flag and have its count
    // read here, and with the flag set over an empty descriptor later wakeUp() calls would write
    // nothing.
    m_wakeUpPending.storeRelease(0);
}
