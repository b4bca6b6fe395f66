/*
 * Checks how SmartRunnable hands out ids, cancels by id and contains exceptions, using real thread
 * pools for the runs. ProbeTask passes itself to a function given by the test, so that function
 * can poll for cancellation from inside the run. Cancelling goes through the id alone, and
 * isLive() asks the global id set whether an id is still held. The tests' own waits are limited by
 * WaitMs, so a missing signal shows up as a failed check.
 */
#include "LogCapture.h"
#include "SmartRunnable.h"
#include "SmartRunnableIdSet.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

constexpr int WaitMs = 5000;

class ProbeTask : public SmartRunnable
{
public:
    explicit ProbeTask(std::function<void(ProbeTask&)> work) : m_work(std::move(work)) {}

protected:
    void runMonitored() override { m_work(*this); }

private:
    std::function<void(ProbeTask&)> m_work;
};

bool isLive(qint64 id)
{
    return SmartRunnableIdSet::global()->contains(id);
}

}  // namespace

TEST(SmartRunnableTest, IdsAreConsecutiveAndCancelledOnlyByTheirOwnId)
{
    // Neither task goes to a pool, so the test deletes both itself. The consecutive ids hold only
    // if nothing else creates a SmartRunnable between these two lines.
    auto* first = new ProbeTask([](ProbeTask&) {});
    auto* second = new ProbeTask([](ProbeTask&) {});
    EXPECT_EQ(second->smartRunnableId(), first->smartRunnableId() + 1);
    EXPECT_FALSE(first->isInterruptionRequested());
    EXPECT_FALSE(second->isInterruptionRequested());

    SmartRunnable::requestInterruption(-1);
    SmartRunnable::requestInterruption(second->smartRunnableId() + 1000000);
    EXPECT_FALSE(first->isInterruptionRequested()) << "unknown ids change nothing";

    SmartRunnable::requestInterruption(first->smartRunnableId());
    EXPECT_TRUE(first->isInterruptionRequested());
    EXPECT_FALSE(second->isInterruptionRequested());

    const qint64 secondId = second->smartRunnableId();
    delete second;
    EXPECT_FALSE(isLive(secondId)) << "a task never run still gives its id back";
    delete first;
}

TEST(SmartRunnableTest, CancelBeforeDuringAndAfterTheRun)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);

    // Before: the only pool thread is busy while the task waits in the queue.
    QSemaphore releaseBlocker;
    std::atomic<bool> queuedRan{false};
    pool.start(new ProbeTask([&](ProbeTask&) { releaseBlocker.tryAcquire(1, WaitMs); }));
    auto* queued = new ProbeTask([&](ProbeTask&) { queuedRan = true; });
    // Read before start(): from then on the pool may run and delete the task at any moment.
    const qint64 queuedId = queued->smartRunnableId();
    pool.start(queued);
    SmartRunnable::requestInterruption(queuedId);
    releaseBlocker.release();
    ASSERT_TRUE(pool.waitForDone(WaitMs));
    EXPECT_FALSE(queuedRan.load());

    // During: the running task sees the request at its next check.
    QSemaphore started;
    std::atomic<bool> sawRequest{false};
    auto* running = new ProbeTask([&](ProbeTask& self) {
        // Tells the test that the run has begun, so the request below cannot come early and keep
        // the task from running at all.
        started.release();
        const QDeadlineTimer deadline(WaitMs);
        while (!self.isInterruptionRequested() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        sawRequest = self.isInterruptionRequested();
    });
    const qint64 runningId = running->smartRunnableId();
    pool.start(running);
    ASSERT_TRUE(started.tryAcquire(1, WaitMs));
    SmartRunnable::requestInterruption(runningId);
    ASSERT_TRUE(pool.waitForDone(WaitMs));
    EXPECT_TRUE(sawRequest.load());

    // After: the pool has deleted the task; cancelling its id is harmless.
    std::atomic<bool> finishedRan{false};
    auto* finished = new ProbeTask([&](ProbeTask&) { finishedRan = true; });
    const qint64 finishedId = finished->smartRunnableId();
    pool.start(finished);
    ASSERT_TRUE(pool.waitForDone(WaitMs));
    EXPECT_TRUE(finishedRan.load());
    EXPECT_FALSE(isLive(finishedId));
    SmartRunnable::requestInterruption(finishedId);
    EXPECT_FALSE(isLive(finishedId));
}

TEST(SmartRunnableTest, WorkRunsUnderTheCrashGuard)
{
    test_support::LogCapture capture;
    QThreadPool pool;
    // With one thread the second task can only run once the throwing one has ended.
    pool.setMaxThreadCount(1);
    std::atomic<bool> nextRan{false};
    pool.start(new ProbeTask([](ProbeTask&) { throw std::runtime_error("task failed"); }));
    pool.start(new ProbeTask([&](ProbeTask&) { nextRan = true; }));
    ASSERT_TRUE(pool.waitForDone(WaitMs));
    EXPECT_TRUE(nextRan.load()) << "the pool thread survives the exception";
    // The whole list is compared, so exactly one critical message is allowed, with both spaces
    // after the colon.
    EXPECT_EQ(capture.messages(QtCriticalMsg), QStringList{"std::exception:  task failed"});
}
