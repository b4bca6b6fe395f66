/*
 * Checks timers that share one 50 ms QTimer per thread, by noting on which tick of that QTimer
 * each of them fires. A TickRecorder numbers the ticks, record() stores a Firing for each timeout,
 * and the tests compare tick indexes and tick start times with the moment a timer was armed. This
 * bounds a firing from both sides without assuming punctual ticks. A recorder has to exist before
 * the timers it observes are served, and the code between start() and reading count() must not run
 * the event loop, or the expected tick would be off.
 */
#include "GreenTimer.h"
#include "GreenTimerContext.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using green_timer_impl::GreenTimerContext;
using test_support::waitFor;

namespace {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Watches the ticks of the calling thread's scheduler: the time each tick's timer event
// arrives (before any GreenTimer of the tick is served) and the time its service is over.
// Checks against these stay exact however late the ticks come on a loaded machine.
class TickRecorder : public QObject
{
public:
    // Finds the scheduler's QTimer among the children of the thread's context. The filter sees the
    // timer event before the QTimer emits timeout, and slots run in the order they were connected,
    // so the one added here comes after those the context already had. Inside a GreenTimer's slot
    // m_begins is therefore one longer than m_ends.
    TickRecorder()
    {
        m_master = GreenTimerContext::instanceForCurrentThread()->findChild<QTimer*>();
        m_master->installEventFilter(this);
        connect(m_master, &QTimer::timeout, this, [this] { m_ends.append(now()); });
    }

    QTimer* master() const { return m_master; }
    // Number of ticks begun; inside a GreenTimer's slot, the index of the tick being served
    // is count() - 1.
    int count() const { return int(m_begins.size()); }
    // Gives -1 until a tick has been seen.
    int current() const { return count() - 1; }
    qint64 begin(int tick) const { return m_begins.at(tick); }
    // Counts finished ticks, so on return the timers of the last of them have been served.
    bool waitTicks(int n, int timeoutMs = 5000)
    {
        const int target = int(m_ends.size()) + n;
        return waitFor([&] { return m_ends.size() >= target; }, timeoutMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_master && event->type() == QEvent::Timer)
            m_begins.append(now());
        return false;
    }

private:
    QTimer* m_master = nullptr;
    QList<qint64> m_begins;
    QList<qint64> m_ends;
};

struct Firing
{
    int tick;
    qint64 time;
    bool active;
};

// Records each firing of a timer: the tick, the time at the start of the slot, isActive().
void record(GreenTimer* timer, const TickRecorder& ticks, QList<Firing>* firings)
{
    // Tests connect their own slots after this one, so there firings already includes the current
    // timeout, and active holds the state before those slots change it. The recorder and the list
    // must outlive the connection, which ends with the timer.
    QObject::connect(timer, &GreenTimer::timeout, timer, [timer, &ticks, firings] {
        firings->append(Firing{ticks.current(), now(), timer->isActive()});
    });
}

// Spins to the start of a fresh millisecond and runs the action; true when the action ended
// within that millisecond. Gives up after a bounded number of tries.
bool withinOneMillisecond(const std::function<void()>& action)
{
    // The action may run many times, so repeating it has to be harmless.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const qint64 start = now();
        while (now() == start) {
        }
        const qint64 inside = now();
        action();
        if (now() == inside)
            return true;
    }
    return false;
}

// The counter lives outside the object, so it can still be read after the receiver is deleted.
class Receiver : public QObject
{
public:
    explicit Receiver(int* calls)
        : m_calls(calls)
    {
    }
    void onTimeout() { ++*m_calls; }

private:
    int* m_calls;
};

}  // namespace

TEST(GreenTimerTest, StartsInactiveWithQTimerDefaults)
{
    GreenTimer timer;
    EXPECT_EQ(timer.interval(), 0);
    EXPECT_FALSE(timer.isSingleShot());
    EXPECT_FALSE(timer.isActive());
    timer.start(500);
    EXPECT_EQ(timer.interval(), 500);
    EXPECT_TRUE(timer.isActive());
    timer.start();
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}

TEST(GreenTimerTest, OneFiftyMillisecondTickPerThread)
{
    TickRecorder ticks;
    GreenTimerContext* context = GreenTimerContext::instanceForCurrentThread();
    EXPECT_EQ(context, GreenTimerContext::instanceForCurrentThread());
    EXPECT_EQ(context->findChildren<QTimer*>().size(), 1);
    EXPECT_EQ(ticks.master()->interval(), 50);
    EXPECT_TRUE(ticks.master()->isActive());
    EXPECT_FALSE(ticks.master()->isSingleShot());

    // Clears itself when the context is destroyed, which shows below that it ended with its
    // thread.
    QPointer<GreenTimerContext> workerContext;
    QThread* workerThread = nullptr;
    QList<QThread*> firedIn;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QEventLoop loop;
        // Ends the loop if the timer does not fire three times, so the thread can still finish.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        GreenTimer timer;
        QObject::connect(&timer, &GreenTimer::timeout, &loop, [&] {
            firedIn.append(QThread::currentThread());
            if (firedIn.size() == 3)
                loop.quit();
        });
        timer.start(0);
        workerContext = GreenTimerContext::instanceForCurrentThread();
        workerThread = QThread::currentThread();
        loop.exec();
    }));
    worker->start();
    // Joining comes before the results are read, since the worker writes them through references
    // without a lock.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(10000)));
    ASSERT_EQ(firedIn.size(), 3);
    for (QThread* t : firedIn)
        EXPECT_EQ(t, workerThread);
    EXPECT_NE(workerThread, QThread::currentThread());
    // The worker's scheduler went with its thread; this thread's is untouched.
    EXPECT_TRUE(workerContext.isNull());
    EXPECT_EQ(GreenTimerContext::instanceForCurrentThread(), context);
    EXPECT_TRUE(ticks.master()->isActive());
}

TEST(GreenTimerTest, ManyTimersShareOneTick)
{
    TickRecorder ticks;
    std::vector<std::unique_ptr<GreenTimer>> timers;
    QList<int> firedOnTick;
    for (int i = 0; i < 2000; ++i) {
        timers.push_back(std::make_unique<GreenTimer>());
        GreenTimer* t = timers.back().get();
        t->setSingleShot(true);
        QObject::connect(t, &GreenTimer::timeout, t, [&] { firedOnTick.append(ticks.current()); });
        t->start(0);
    }
    // Destroyed while scheduled: must leave the schedule.
    for (int i = 0; i < 2000; i += 2)
        timers[i].reset();
    // Indexes start at 0, so the number of ticks begun is also the index of the next one. No
    // events ran since the first start(), so none of the timers can have fired yet.
    const int nextTick = ticks.count();
    ASSERT_TRUE(waitFor([&] { return firedOnTick.size() >= 1000; }));
    EXPECT_EQ(firedOnTick, QList<int>(1000, nextTick));
    EXPECT_EQ(GreenTimerContext::instanceForCurrentThread()->findChildren<QTimer*>().size(), 1);
}

TEST(GreenTimerTest, ShortIntervalsFireOnTheNextTick)
{
    // All lie below 25 ms, so the due time is already past at the start: 24 gives start - 1, and
    // -1000 gives start - 1025.
    for (qint64 interval : {qint64(0), qint64(1), qint64(24), qint64(-1000)}) {
        for (bool singleShot : {true, false}) {
            SCOPED_TRACE(testing::Message() << "interval " << interval << " singleShot " << singleShot);
            TickRecorder ticks;
            GreenTimer timer;
            QList<Firing> firings;
            record(&timer, ticks, &firings);
            timer.setSingleShot(singleShot);
            timer.start(interval);
            const int nextTick = ticks.count();
            ASSERT_TRUE(waitFor([&] { return !firings.isEmpty(); }));
            EXPECT_EQ(firings.first().tick, nextTick);
            EXPECT_EQ(firings.first().active, !singleShot);
            EXPECT_EQ(timer.isActive(), !singleShot);
            timer.stop();
        }
    }
}

// A timer is due at start + interval - 25 ms and fires on the first tick that begins after
// its due time: never on a tick before it, never a tick later.
TEST(GreenTimerTest, FiresOnTheFirstTickAfterItsDueTime)
{
    TickRecorder ticks;
    // So that the tick before any firing is on record.
    ASSERT_TRUE(ticks.waitTicks(1));
    const QList<qint64> intervals = {40, 75, 110, 160, 215, 290, 380, 1000};
    std::vector<std::unique_ptr<GreenTimer>> timers;
    // Sized up front because record() keeps a pointer to each element, which growing the list
    // would leave dangling.
    QList<QList<Firing>> firings(intervals.size());
    QList<qint64> startedBefore, startedAfter;
    for (int i = 0; i < intervals.size(); ++i) {
        timers.push_back(std::make_unique<GreenTimer>());
        timers.back()->setSingleShot(true);
        record(timers.back().get(), ticks, &firings[i]);
        startedBefore.append(now());
        timers.back()->start(intervals[i]);
        startedAfter.append(now());
    }
    ASSERT_TRUE(waitFor([&] { return std::all_of(firings.begin(), firings.end(), [](const auto& f) { return !f.isEmpty(); }); }));
    for (int i = 0; i < intervals.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "interval " << intervals[i]);
        ASSERT_EQ(firings[i].size(), 1);
        const Firing& f = firings[i].first();
        // The real start lies between the two readings, so the earlier serves for the lower bound
        // and the later for the upper. With 110 the due time is start + 85: the slot runs after
        // that, and the tick before began no later than it.
        EXPECT_GT(f.time, startedBefore[i] + intervals[i] - 25);
        ASSERT_GE(f.tick, 1);
        EXPECT_LE(ticks.begin(f.tick - 1), startedAfter[i] + intervals[i] - 25);
        EXPECT_FALSE(f.active);
        EXPECT_FALSE(timers[i]->isActive());
    }
}

// Re-arming counts from the kick: a repeating timer whose first firing came late (the loop
// was held up) does not make up the lost time with firings in quick succession.
TEST(GreenTimerTest, RepeatingTimerRearmsFromEachFiring)
{
    TickRecorder ticks;
    GreenTimer timer;
    QList<Firing> firings;
    record(&timer, ticks, &firings);
    QObject::connect(&timer, &GreenTimer::timeout, &timer, [&] {
        if (firings.size() == 3)
            timer.stop();
    });
    timer.start(200);
    // Holds the event loop up on purpose, as a slow slot elsewhere would.
    QThread::msleep(650);
    ASSERT_TRUE(waitFor([&] { return firings.size() == 3; }));
    // If firings kept to a fixed grid they would be due at 175, 375 and 575, all past after the
    // 650 ms sleep, and would come on neighbouring ticks about 50 ms apart. Re-arming from each
    // firing keeps them at least 150 ms apart.
    for (int i = 1; i < firings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(firings[i - 1].active);
        // Re-armed just before the previous slot began: due 175 ms after that.
        EXPECT_GE(firings[i].time - firings[i - 1].time, 150);
        EXPECT_LE(ticks.begin(firings[i].tick - 1), firings[i - 1].time + 175);
    }
    EXPECT_FALSE(timer.isActive());
    // Eight ticks take about 400 ms, twice the interval, so a timer that had not really stopped
    // would fire again.
    ASSERT_TRUE(ticks.waitTicks(8));
    EXPECT_EQ(firings.size(), 3);
}

TEST(GreenTimerTest, SlotOfRepeatingTimerCanStopOrMoveIt)
{
    struct SlotCase
    {
        const char* name;
        qint64 newInterval;  // 0: stop in the first slot
    };
    for (const SlotCase& c : {SlotCase{"stop", 0}, SlotCase{"start with a longer interval", 300}}) {
        SCOPED_TRACE(c.name);
        TickRecorder ticks;
        GreenTimer timer;
        QList<Firing> firings;
        qint64 movedAt = 0;
        record(&timer, ticks, &firings);
        QObject::connect(&timer, &GreenTimer::timeout, &timer, [&] {
            if (firings.size() != 1)
                return;
            if (c.newInterval == 0) {
                // The timer was re-armed before this slot began, so the stop must cancel that as
                // well.
                timer.stop();
            } else {
                timer.start(c.newInterval);
                movedAt = now();
            }
            firings.first().active = timer.isActive();
        });
        timer.start(60);
        ASSERT_TRUE(waitFor([&] { return !firings.isEmpty(); }));
        if (c.newInterval == 0) {
            EXPECT_FALSE(firings.first().active);
            ASSERT_TRUE(ticks.waitTicks(6));
            EXPECT_EQ(firings.size(), 1);
            continue;
        }
        EXPECT_TRUE(firings.first().active);
        ASSERT_TRUE(waitFor([&] { return firings.size() == 3; }));
        timer.stop();
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Due 275 ms after arming; the old 60 ms interval would normally give a gap well below
            // the 250 required here.
            EXPECT_GE(firings[i].time - firings[i - 1].time, c.newInterval - 50);
            // The second firing was armed by start() in the slot and the third by the re-arming
            // just before the second. movedAt is read after start(), so it is a valid upper limit
            // for the arming time.
            const qint64 armedBy = i == 1 ? movedAt : firings[i - 1].time;
            EXPECT_LE(ticks.begin(firings[i].tick - 1), armedBy + c.newInterval - 25);
        }
    }
}

TEST(GreenTimerTest, EqualDueTimesFireLastStartedFirst)
{
    TickRecorder ticks;
    GreenTimer a, b, c;
    QStringList order;
    QList<int> onTick;
    for (auto [timer, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}, std::pair{&c, "c"}}) {
        timer->setSingleShot(true);
        // The name is copied into the slot because the loop variable is gone by the time it runs.
        QObject::connect(timer, &GreenTimer::timeout, timer, [&, name = QString(name)] {
            order.append(name);
            onTick.append(ticks.current());
        });
    }
    // Started in the same millisecond, the three share one due time, 95 ms ahead. A retry starts
    // all three again in the same order, so c remains the last.
    ASSERT_TRUE(withinOneMillisecond([&] {
        a.start(120);
        b.start(120);
        c.start(120);
    }));
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QStringList{"c", "b", "a"}));
    EXPECT_EQ(onTick, QList<int>(3, onTick.first()));
}

TEST(GreenTimerTest, TimerDeletedByAnEarlierSlotOfTheSameTickDoesNotFire)
{
    TickRecorder ticks;
    auto* first = new GreenTimer;
    auto* second = new GreenTimer;
    QPointer<GreenTimer> guardFirst(first), guardSecond(second);
    first->setSingleShot(true);
    second->setSingleShot(true);
    QStringList fired;
    // Whichever fires first deletes the other; both are due on the next tick.
    QObject::connect(first, &GreenTimer::timeout, first, [&] {
        fired.append("first");
        // The victim is due on the tick being served, so deletion has to withdraw it from that
        // tick too, or a dangling pointer would be called.
        delete guardSecond.data();
    });
    QObject::connect(second, &GreenTimer::timeout, second, [&] {
        fired.append("second");
        delete guardFirst.data();
    });
    first->start(0);
    second->start(0);
    ASSERT_TRUE(waitFor([&] { return !fired.isEmpty(); }));
    ASSERT_TRUE(ticks.waitTicks(3));
    EXPECT_EQ(fired.size(), 1);
    EXPECT_EQ(guardFirst.isNull() + guardSecond.isNull(), 1);
    delete guardFirst.data();
    delete guardSecond.data();
}

TEST(GreenTimerTest, TimerStartedInASlotFiresOnALaterTick)
{
    TickRecorder ticks;
    GreenTimer a, b;
    a.setSingleShot(true);
    b.setSingleShot(true);
    QList<Firing> firingsA, firingsB;
    record(&a, ticks, &firingsA);
    record(&b, ticks, &firingsB);
    QObject::connect(&a, &GreenTimer::timeout, &a, [&] {
        // Runs once, or a would keep restarting itself. Both due times have already passed, 25 and
        // 125 ms ago, yet they must wait for the next tick; served at once, a timer that restarts
        // itself with 0 could hold a tick forever.
        if (firingsA.size() == 1) {
            a.start(0);
            b.start(-100);
        }
    });
    a.start(0);
    ASSERT_TRUE(waitFor([&] { return firingsA.size() == 2 && firingsB.size() == 1; }));
    EXPECT_FALSE(firingsA.first().active);
    EXPECT_EQ(firingsA[1].tick, firingsA[0].tick + 1);
    EXPECT_EQ(firingsB[0].tick, firingsA[0].tick + 1);
}

TEST(GreenTimerTest, SingleShotHelperCallsOnceAndCleansUp)
{
    TickRecorder ticks;
    int calls = 0;
    Receiver receiver(&calls);
    GreenTimer::singleShot(0, &receiver, &Receiver::onTimeout);
    // The helper makes its timer a child of the receiver, so the test can find it and the
    // receiver's deletion takes it along.
    ASSERT_EQ(receiver.findChildren<GreenTimer*>().size(), 1);
    const int nextTick = ticks.count();
    int calledOnTick = -1;
    QObject::connect(receiver.findChild<GreenTimer*>(), &GreenTimer::timeout, &receiver,
                     [&] { calledOnTick = ticks.current(); });
    ASSERT_TRUE(waitFor([&] { return calls == 1 && receiver.findChildren<GreenTimer*>().isEmpty(); }));
    EXPECT_EQ(calledOnTick, nextTick);
    ASSERT_TRUE(ticks.waitTicks(3));
    EXPECT_EQ(calls, 1);

    int lostCalls = 0;
    auto* doomed = new Receiver(&lostCalls);
    GreenTimer::singleShot(0, doomed, &Receiver::onTimeout);
    delete doomed;
    ASSERT_TRUE(ticks.waitTicks(3));
    EXPECT_EQ(lostCalls, 0);
}
