#include "EpollEventDispatcher.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs the body in a new thread on an EpollEventDispatcher. A body stuck in a wait that its
// dispatcher never ends ends the test run, which is a failure too.
void runOnEpollThread(const std::function<void()>& body, int timeoutMs = 20000)
{
    class Runner : public QThread
    {
    public:
        std::function<void()> body;

    protected:
        void run() override { body(); }
    } thread;
    thread.body = body;
    EpollEventDispatcher::install(&thread);
    ASSERT_NE(qobject_cast<EpollEventDispatcher*>(thread.eventDispatcher()), nullptr);
    thread.start();
    if (!thread.wait(QDeadlineTimer(timeoutMs)))
        qFatal("The thread on the epoll dispatcher did not end in %d ms", timeoutMs);
}

// Runs the calling thread's loop, blocking between events, until the predicate holds or the
// time-out passes (a timer of the loop's own ends the last wait).
bool spinUntil(const std::function<bool()>& predicate, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(timeoutMs);
    while (!predicate() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return predicate();
}

// A connected local stream socket pair, closed with the object unless taken.
struct SocketPair
{
    int fds[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0); }
    ~SocketPair()
    {
        for (int fd : fds) {
            if (fd >= 0)
                close(fd);
        }
    }
    int local() const { return fds[0]; }
    void send(char c = 'x') const { ASSERT_EQ(write(fds[1], &c, 1), 1); }
    void drain() const
    {
        char buffer[64];
        while (read(fds[0], buffer, sizeof buffer) > 0) {
        }
    }
};

}  // namespace

// Both sockets are ready in one wait; whichever handler runs first deletes the other socket's
// notifier, closes that socket and puts a fresh socket under the same number with a notifier
// of its own. The deleted notifier is never touched (the sanitizer would see it), the fresh one
// does not get the old socket's event, and it is watched for real: it fires once written to.
TEST(EpollEventDispatcherTest, HandlersMayDeleteAndReplaceNotifiersOfTheSameBatch)
{
    runOnEpollThread([] {
        SocketPair a;
        SocketPair b;
        QSocketNotifier* notifiers[2] = {new QSocketNotifier(a.local(), QSocketNotifier::Read),
                                         new QSocketNotifier(b.local(), QSocketNotifier::Read)};
        SocketPair* pairs[2] = {&a, &b};
        int firstHandlerCalls = 0;
        int reusedNumber = -1;
        std::unique_ptr<SocketPair> fresh;
        std::unique_ptr<QSocketNotifier> freshNotifier;
        int freshCalls = 0;
        for (int i = 0; i < 2; ++i) {
            QObject::connect(notifiers[i], &QSocketNotifier::activated, [&, i] {
                ++firstHandlerCalls;
                pairs[i]->drain();
                const int other = 1 - i;
                if (!notifiers[other])
                    return;
                delete notifiers[other];
                notifiers[other] = nullptr;
                // Made before the close, so that it cannot take the number itself.
                fresh = std::make_unique<SocketPair>();
                reusedNumber = pairs[other]->fds[0];
                close(pairs[other]->fds[0]);
                ASSERT_EQ(dup2(fresh->fds[0], reusedNumber), reusedNumber);
                close(fresh->fds[0]);
                fresh->fds[0] = reusedNumber;
                pairs[other]->fds[0] = -1;
                freshNotifier = std::make_unique<QSocketNotifier>(reusedNumber, QSocketNotifier::Read);
                QObject::connect(freshNotifier.get(), &QSocketNotifier::activated, [&] {
                    ++freshCalls;
                    fresh->drain();
                });
            });
        }
        a.send();
        b.send();
        ASSERT_TRUE(spinUntil([&] { return firstHandlerCalls > 0; }));
        EXPECT_EQ(firstHandlerCalls, 1);
        EXPECT_EQ(freshCalls, 0);
        ASSERT_NE(fresh, nullptr);
        fresh->send();
        EXPECT_TRUE(spinUntil([&] { return freshCalls == 1; }));
        EXPECT_EQ(firstHandlerCalls, 1);
        for (QSocketNotifier* notifier : notifiers)
            delete notifier;
    });
}

// A socket closed while its notifier is still enabled: the number's next socket gets a notifier
// of its own, which is watched although the first was never disabled, and deleting the first
// afterwards leaves the second watched.
TEST(EpollEventDispatcherTest, NotifierOfAReusedNumberReplacesOneLeftEnabled)
{
    runOnEpollThread([] {
        SocketPair old;
        auto stale = std::make_unique<QSocketNotifier>(old.local(), QSocketNotifier::Read);
        int staleCalls = 0;
        QObject::connect(stale.get(), &QSocketNotifier::activated, [&] { ++staleCalls; });
        QCoreApplication::processEvents();  // the kernel watches it now
        SocketPair fresh;
        const int number = old.fds[0];
        close(old.fds[0]);
        old.fds[0] = -1;
        ASSERT_EQ(dup2(fresh.fds[0], number), number);
        close(fresh.fds[0]);
        fresh.fds[0] = number;
        QSocketNotifier notifier(number, QSocketNotifier::Read);
        int calls = 0;
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            ++calls;
            fresh.drain();
        });
        fresh.send();
        EXPECT_TRUE(spinUntil([&] { return calls == 1; }));
        stale.reset();
        fresh.send();
        EXPECT_TRUE(spinUntil([&] { return calls == 2; }));
        EXPECT_EQ(staleCalls, 0);
    });
}

// Read, write and exception notifiers of one descriptor, enabled and disabled independently.
TEST(EpollEventDispatcherTest, NotifiersOfOneDescriptorFireByTheirOwnType)
{
    runOnEpollThread([] {
        SocketPair pair;
        QSocketNotifier readNotifier(pair.local(), QSocketNotifier::Read);
        QSocketNotifier writeNotifier(pair.local(), QSocketNotifier::Write);
        QSocketNotifier exceptionNotifier(pair.local(), QSocketNotifier::Exception);
        int reads = 0;
        int writes = 0;
        int exceptions = 0;
        QObject::connect(&readNotifier, &QSocketNotifier::activated, [&] { ++reads; });
        QObject::connect(&writeNotifier, &QSocketNotifier::activated, [&] {
            ++writes;
            writeNotifier.setEnabled(false);
        });
        QObject::connect(&exceptionNotifier, &QSocketNotifier::activated, [&] { ++exceptions; });
        // Writable at once, not readable.
        ASSERT_TRUE(spinUntil([&] { return writes == 1; }));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(exceptions, 0);

        readNotifier.setEnabled(false);
        pair.send();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(reads, 0);
        readNotifier.setEnabled(true);
        ASSERT_TRUE(spinUntil([&] { return reads > 0; }));
        pair.drain();
        writeNotifier.setEnabled(true);
        EXPECT_TRUE(spinUntil([&] { return writes == 2; }));
        EXPECT_EQ(exceptions, 0);
    });
}

// Single-shot timers of every type fire in the order of their times, never before their
// time, and no later than their type allows (plus a margin for a loaded machine).
TEST(EpollEventDispatcherTest, TimersOfEachTypeFireInOrderWithinTheirSlack)
{
    struct Case
    {
        int interval;
        Qt::TimerType type;
        int slack;
    };
    const std::vector<Case> cases = {
        {600, Qt::CoarseTimer, 30},     {40, Qt::PreciseTimer, 1},        {1200, Qt::VeryCoarseTimer, 500},
        {300, Qt::PreciseTimer, 1},     {80, Qt::CoarseTimer, 4},         {10, Qt::CoarseTimer, 1},
    };
    runOnEpollThread([&] {
        const int margin = 200;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<QTimer>> timers;
        std::vector<std::pair<int, qint64>> fired;  // case, ms
        for (size_t i = 0; i < cases.size(); ++i) {
            auto timer = std::make_unique<QTimer>();
            timer->setSingleShot(true);
            timer->setTimerType(cases[i].type);
            QObject::connect(timer.get(), &QTimer::timeout, [&, i] { fired.emplace_back(int(i), clock.elapsed()); });
            timer->start(cases[i].interval);
            timers.push_back(std::move(timer));
        }
        const int remaining = timers[2]->remainingTime();
        EXPECT_LE(remaining, 1200);
        EXPECT_GT(remaining, 1200 - margin);
        ASSERT_TRUE(spinUntil([&] { return fired.size() == cases.size(); }, 5000));
        std::vector<int> order;
        for (const auto& [index, at] : fired) {
            order.push_back(cases[size_t(index)].interval);
            EXPECT_GE(at, cases[size_t(index)].interval) << "interval " << cases[size_t(index)].interval;
            EXPECT_LE(at, cases[size_t(index)].interval + cases[size_t(index)].slack + margin)
                << "interval " << cases[size_t(index)].interval;
        }
        EXPECT_EQ(order, (std::vector<int>{10, 40, 80, 300, 600, 1200}));
    });
}

// A repeating zero timer fires at most once per pass, and a socket and a posted call beside it
// are served while it runs.
TEST(EpollEventDispatcherTest, ZeroTimerDoesNotStarveSocketsOrPostedEvents)
{
    runOnEpollThread([] {
        int passes = 0;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++passes; });
        int zeroTicks = 0;
        QTimer zero;
        QObject::connect(&zero, &QTimer::timeout, [&] { ++zeroTicks; });
        zero.start(0);
        SocketPair pair;
        QSocketNotifier notifier(pair.local(), QSocketNotifier::Read);
        bool read = false;
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            read = true;
            pair.drain();
        });
        bool posted = false;
        QObject context;
        ASSERT_TRUE(spinUntil([&] { return zeroTicks >= 3; }));
        pair.send();
        QMetaObject::invokeMethod(&context, [&] { posted = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(spinUntil([&] { return read && posted; }));
        EXPECT_LE(zeroTicks, passes);
    });
}

// A post made while the loop was busy and a socket that became ready meanwhile come back in
// one wait: the post is served first, so that what it starts hears the socket.
TEST(EpollEventDispatcherTest, PostsOfAWaitGoBeforeItsSocketEvents)
{
    runOnEpollThread([] {
        SocketPair pair;
        QSocketNotifier notifier(pair.local(), QSocketNotifier::Read);
        QStringList order;
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            order << QStringLiteral("socket");
            pair.drain();
        });
        QObject context;
        // Posted from a handler of posts, which does not send it in the same round.
        QMetaObject::invokeMethod(
            &context,
            [&] {
                QMetaObject::invokeMethod(&context, [&] { order << QStringLiteral("post"); }, Qt::QueuedConnection);
                pair.send();
            },
            Qt::QueuedConnection);
        EXPECT_TRUE(spinUntil([&] { return order.size() >= 2; }));
        EXPECT_EQ(order, (QStringList{QStringLiteral("post"), QStringLiteral("socket")}));
    });
}

// An object with running timers keeps them when it moves from a thread on Qt's dispatcher (the
// main thread) to one on the epoll dispatcher and back.
TEST(EpollEventDispatcherTest, ObjectsMovedBetweenDispatchersKeepTheirTimers)
{
    QThread* mainThread = QThread::currentThread();
    class Ticker : public QObject
    {
    public:
        QAtomicInt ticks;
        QAtomicPointer<QThread> lastThread;
        int preciseId = 0;
        QTimer* coarse = new QTimer(this);

        Ticker()
        {
            connect(coarse, &QTimer::timeout, this, [this] { tick(); });
            coarse->start(25);
            preciseId = startTimer(15, Qt::PreciseTimer);
        }

    protected:
        void timerEvent(QTimerEvent* event) override
        {
            if (event->timerId() == preciseId)
                tick();
        }

    private:
        void tick()
        {
            lastThread.storeRelease(QThread::currentThread());
            ticks.fetchAndAddRelease(1);
        }
    };

    auto ticker = std::make_unique<Ticker>();
    const auto ticksIn = [&](QThread* thread, int atLeast) {
        const int from = ticker->ticks.loadAcquire();
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (ticker->ticks.loadAcquire() >= from + atLeast && ticker->lastThread.loadAcquire() == thread)
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return false;
    };
    ASSERT_TRUE(ticksIn(mainThread, 2));

    QThread epollThread;
    EpollEventDispatcher::install(&epollThread);
    epollThread.start();
    ticker->moveToThread(&epollThread);
    EXPECT_TRUE(ticksIn(&epollThread, 6));
    QMetaObject::invokeMethod(
        ticker.get(),
        [&] {
            auto* dispatcher = QAbstractEventDispatcher::instance();
            EXPECT_EQ(dispatcher->registeredTimers(ticker.get()).size(), 1);
            EXPECT_EQ(dispatcher->registeredTimers(ticker->coarse).size(), 1);
            ticker->moveToThread(mainThread);
        },
        Qt::BlockingQueuedConnection);
    EXPECT_TRUE(ticksIn(mainThread, 6));
    epollThread.quit();
    EXPECT_TRUE(epollThread.wait(QDeadlineTimer(5000)));
}

// Calls posted from several threads while the dispatcher thread blocks with nothing else to
// wake it (no timer) all arrive: no wake-up is lost between the posted events and the wait.
// The thread's quit ends its blocked loop too.
TEST(EpollEventDispatcherTest, PostsFromOtherThreadsWakeABlockedLoop)
{
    QThread target;
    EpollEventDispatcher::install(&target);
    target.start();
    QObject context;
    context.moveToThread(&target);
    constexpr int Posters = 4;
    constexpr int PostsEach = 3000;
    QAtomicInt received;
    std::vector<std::unique_ptr<QThread>> posters;
    for (int i = 0; i < Posters; ++i) {
        posters.emplace_back(QThread::create([&] {
            for (int n = 0; n < PostsEach; ++n) {
                QMetaObject::invokeMethod(&context, [&] { received.fetchAndAddRelaxed(1); }, Qt::QueuedConnection);
                if (n % 64 == 0)
                    QThread::usleep(200);  // lets the target block between bursts
            }
        }));
        posters.back()->start();
    }
    for (auto& poster : posters)
        ASSERT_TRUE(poster->wait(QDeadlineTimer(10000)));
    QDeadlineTimer deadline(10000);
    while (received.loadRelaxed() < Posters * PostsEach && !deadline.hasExpired())
        QThread::msleep(1);
    EXPECT_EQ(received.loadRelaxed(), Posters * PostsEach);
    // One more, after the target has had time to block.
    QThread::msleep(50);
    QAtomicInt late;
    QMetaObject::invokeMethod(&context, [&] { late.storeRelaxed(1); }, Qt::QueuedConnection);
    deadline = QDeadlineTimer(5000);
    while (!late.loadRelaxed() && !deadline.hasExpired())
        QThread::msleep(1);
    EXPECT_EQ(late.loadRelaxed(), 1);
    QThread* mainThread = QThread::currentThread();
    QMetaObject::invokeMethod(&context, [&] { context.moveToThread(mainThread); }, Qt::BlockingQueuedConnection);
    target.quit();
    EXPECT_TRUE(target.wait(QDeadlineTimer(5000)));
}

// A socket handler runs a nested loop: other sockets and timers are served inside it, a
// socket served by the nested loop is not served again by the outer batch, the timer whose
// handler is running is not fired again inside, and exit() ends the nested loop.
TEST(EpollEventDispatcherTest, NestedLoopsServeEventsOnceAndExit)
{
    runOnEpollThread([] {
        SocketPair first;
        SocketPair second;
        QSocketNotifier firstNotifier(first.local(), QSocketNotifier::Read);
        QSocketNotifier secondNotifier(second.local(), QSocketNotifier::Read);
        int firstCalls = 0;
        int secondCalls = 0;
        int timerCalls = 0;
        int timerDepth = 0;
        int maxTimerDepth = 0;
        bool nestedDone = false;
        QTimer repeating;
        QObject::connect(&repeating, &QTimer::timeout, [&] {
            ++timerCalls;
            maxTimerDepth = std::max(maxTimerDepth, ++timerDepth);
            if (timerCalls == 1) {
                QEventLoop inner;
                QTimer::singleShot(60, &inner, [&] { inner.exit(0); });
                inner.exec();
            }
            --timerDepth;
        });
        const auto handler = [&](SocketPair& pair, int& calls) {
            ++calls;
            pair.drain();
            if (firstCalls + secondCalls > 1)
                return;
            // Started here, so that its first call comes inside the nested loop even when this
            // thread is late to the sockets.
            repeating.start(5);
            QEventLoop nested;
            QTimer::singleShot(150, &nested, [&] { nested.exit(7); });
            EXPECT_EQ(nested.exec(), 7);
            nestedDone = true;
        };
        QObject::connect(&firstNotifier, &QSocketNotifier::activated, [&] { handler(first, firstCalls); });
        QObject::connect(&secondNotifier, &QSocketNotifier::activated, [&] { handler(second, secondCalls); });
        first.send();
        second.send();
        ASSERT_TRUE(spinUntil([&] { return nestedDone; }));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(firstCalls, 1);
        EXPECT_EQ(secondCalls, 1);
        EXPECT_GT(timerCalls, 2);
        EXPECT_EQ(maxTimerDepth, 1);
    });
}

// A pass that excludes socket notifiers neither delivers a ready socket nor spins on it: it
// blocks until its timer is due.
TEST(EpollEventDispatcherTest, PassesWithoutSocketNotifiersBlockDespiteReadySockets)
{
    runOnEpollThread([] {
        SocketPair pair;
        QSocketNotifier notifier(pair.local(), QSocketNotifier::Read);
        int reads = 0;
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            ++reads;
            pair.drain();
        });
        pair.send();
        bool fired = false;
        QTimer::singleShot(100, Qt::PreciseTimer, [&] { fired = true; });
        int passes = 0;
        QDeadlineTimer deadline(5000);
        while (!fired && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::WaitForMoreEvents);
            ++passes;
        }
        EXPECT_TRUE(fired);
        EXPECT_LE(passes, 5);
        EXPECT_EQ(reads, 0);
        EXPECT_TRUE(spinUntil([&] { return reads == 1; }));
    });
}
