#include "CpuUseInfoMonitor.h"
#include "CpuUseInfoWorker.h"
#include "LogCapture.h"
#include "ProcFixture.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using system_info_kit_impl::CpuUseInfoWorker;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

struct Received
{
    QList<CpuUseInfo> samples;
    bool allOnMainThread = true;
};

std::unique_ptr<CpuUseInfoMonitor> watch(Received* received)
{
    std::unique_ptr<CpuUseInfoMonitor> monitor(CpuUseInfoMonitor::createInstance(nullptr));
    CpuUseInfoMonitor* m = monitor.get();
    QObject::connect(m, &CpuUseInfoMonitor::changed, [m, received] {
        received->samples.append(m->info());
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            received->allOnMainThread = false;
    });
    return monitor;
}

// An earlier test in the same process may have left the sampler stopping.
bool samplerIdle()
{
    return waitFor([] { return !CpuUseInfoWorker::global()->isRunning(); }, 3000);
}

// Every test leaves the sampler stopped, as it found it.
class CpuSamplerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(samplerIdle()); }
    void TearDown() override { EXPECT_TRUE(samplerIdle()); }
};

}  // namespace

TEST_F(CpuSamplerTest, SamplesReachTheMainThreadWithTheUseSinceTheLastSample)
{
    ProcFixture proc;
    ASSERT_TRUE(proc.write(QStringLiteral("stat"), "cpu  100 0 100 800 0 0 0 0 0 0\n"));

    Received received;
    auto monitor = watch(&received);
    EXPECT_TRUE(monitor->info().isNull());
    EXPECT_EQ(monitor->info().totalCpuUsageInPercents(), 0.0);
    EXPECT_EQ(monitor->info().cpuUsageByCurrentProcessInPercents(), 0.0);

    ASSERT_TRUE(waitFor([&] { return received.samples.size() >= 1; }, 3000));
    // The sampler now pauses for a second; its next sample reads these counters: 100 busy
    // ticks (user and system) among 200 new ones.
    ASSERT_TRUE(proc.write(QStringLiteral("stat"), "cpu  150 0 150 900 0 0 0 0 0 0\n"));
    // On a loaded machine the write may come after the next sample; that one then sees no new
    // ticks and gives 0, and the one after it reads the new counters.
    ASSERT_TRUE(waitFor([&] {
        return received.samples.size() >= 2 && received.samples.last().totalCpuUsageInPercents() != 0.0;
    }, 4000));

    const CpuUseInfo second = received.samples.last();
    EXPECT_FALSE(second.isNull());
    EXPECT_DOUBLE_EQ(second.totalCpuUsageInPercents(), 50.0);
    EXPECT_GE(second.cpuUsageByCurrentProcessInPercents(), 0.0);
    for (int i = 1; i + 1 < received.samples.size(); ++i)
        EXPECT_EQ(received.samples.at(i).totalCpuUsageInPercents(), 0.0) << "sample " << i;
    for (const CpuUseInfo& s : received.samples)
        EXPECT_EQ(s.cpuUsageByMainThreadInPercents(), 0.0);
    EXPECT_TRUE(received.allOnMainThread);
    EXPECT_DOUBLE_EQ(monitor->info().totalCpuUsageInPercents(), 50.0);
}

TEST_F(CpuSamplerTest, ThreadRunsOnlyWhileMonitorsListenAndStopsPromptly)
{
    CpuUseInfoWorker* worker = CpuUseInfoWorker::global();

    Received a;
    Received b;
    auto first = watch(&a);
    auto second = watch(&b);
    EXPECT_TRUE(worker->isRunning());
    EXPECT_EQ(worker->priority(), QThread::LowestPriority);
    // One thread serves both monitors.
    ASSERT_TRUE(waitFor([&] { return !a.samples.isEmpty() && !b.samples.isEmpty(); }, 3000));

    first.reset();
    test_support::processEventsFor(50);
    EXPECT_TRUE(worker->isRunning());

    LogCapture log;
    second.reset();
    QElapsedTimer clock;
    clock.start();
    // The check runs on the next pass of the event loop, not inside the destructor.
    EXPECT_TRUE(worker->isRunning());
    ASSERT_TRUE(waitFor([&] { return !worker->isRunning(); }, 3000));
    // The pause between samples is cut short; a stop never waits out the second.
    EXPECT_LT(clock.elapsed(), 900);
    EXPECT_FALSE(log.contains(QStringLiteral("Terminating")));

    // A later monitor starts the sampler again.
    Received c;
    auto third = watch(&c);
    EXPECT_TRUE(worker->isRunning());
    ASSERT_TRUE(waitFor([&] { return !c.samples.isEmpty(); }, 3000));
    EXPECT_FALSE(c.samples.first().isNull());
    third.reset();
    EXPECT_TRUE(waitFor([&] { return !worker->isRunning(); }, 3000));
}

TEST_F(CpuSamplerTest, UnreadableTicksLogAndGiveZero)
{
    ProcFixture proc;  // holds no stat file
    LogCapture log;
    Received received;
    auto monitor = watch(&received);
    ASSERT_TRUE(waitFor([&] { return !received.samples.isEmpty(); }, 3000));
    EXPECT_FALSE(received.samples.first().isNull());
    EXPECT_EQ(received.samples.first().totalCpuUsageInPercents(), 0.0);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Error on host_statistics call")));
}
