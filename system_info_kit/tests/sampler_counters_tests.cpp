/*
 * Checks the sampler figures from the bottom up: the plain records, the percentage arithmetic, the
 * parsing of proc files and the memory query built on it. The calculator tests feed a fixed
 * sequence of readings to one object, since each result depends on the reading before. The parsing
 * tests swap in a temporary proc root, while two tests read the real system and can therefore
 * check only relations between values. The proc root is global to the process, so tests that
 * replace it must not overlap with others that read it.
 */
#include "CpuUseCalculator.h"
#include "CpuUseInfo.h"
#include "DiskUseInfo.h"
#include "LogCapture.h"
#include "ProcFixture.h"
#include "RamInfo.h"
#include "SystemCounters.h"

#include <gtest/gtest.h>

#include <unistd.h>

using system_info_kit_impl::CpuTicks;
using system_info_kit_impl::CpuUseCalculator;
using system_info_kit_impl::SystemCounters;
using test_support::LogCapture;

TEST(SamplerValuesTest, DefaultRecordsAreNullWithZerosAndFullOnesKeepTheirFields)
{
    const CpuUseInfo cpu;
    EXPECT_TRUE(cpu.isNull());
    EXPECT_EQ(cpu.totalCpuUsageInPercents(), 0.0);
    EXPECT_EQ(cpu.cpuUsageByCurrentProcessInPercents(), 0.0);
    EXPECT_EQ(cpu.cpuUsageByMainThreadInPercents(), 0.0);
    // A process figure above 100 is legitimate, as several cores can be busy at once, and the
    // record must keep it unclamped.
    const CpuUseInfo cpuFull(1.5, 250.0, 0);
    EXPECT_FALSE(cpuFull.isNull());
    EXPECT_EQ(cpuFull.totalCpuUsageInPercents(), 1.5);
    EXPECT_EQ(cpuFull.cpuUsageByCurrentProcessInPercents(), 250.0);

    const DiskUseInfo disk;
    EXPECT_TRUE(disk.isNull());
    EXPECT_TRUE(disk.path().isEmpty());
    EXPECT_EQ(disk.totalBytes() + disk.freeBytes() + disk.usedBytes(), 0);
    // Three different values reveal any mix-up in the order of the constructor arguments.
    const DiskUseInfo diskFull(QStringLiteral("/data/db"), 3, 2, 1);
    EXPECT_FALSE(diskFull.isNull());
    EXPECT_EQ(diskFull.path(), QStringLiteral("/data/db"));
    EXPECT_EQ(diskFull.totalBytes(), 3);
    EXPECT_EQ(diskFull.freeBytes(), 2);
    EXPECT_EQ(diskFull.usedBytes(), 1);

    const RamInfo ram;
    EXPECT_TRUE(ram.isNull());
    EXPECT_EQ(ram.totalRamInBytes() + ram.freeRamInBytes() + ram.ramUsedByCurrentProcessInBytes(), 0);
    const RamInfo ramFull(30, 20, 10);
    EXPECT_FALSE(ramFull.isNull());
    EXPECT_EQ(ramFull.totalRamInBytes(), 30);
    EXPECT_EQ(ramFull.freeRamInBytes(), 20);
    EXPECT_EQ(ramFull.ramUsedByCurrentProcessInBytes(), 10);
}

// Steps through a series of cumulative readings, including repeated ones and ones that went back.
TEST(CpuUseCalculatorTest, SystemUseIsTheBusyShareOfTheNewTicks)
{
    struct Step
    {
        CpuTicks ticks;  // user, system, idle, nice
        double expected;
    };
    // In the third step the total rises from 1000 to 1200 and idle from 800 to 900, so half of the
    // 200 new ticks were busy. In the last, the total goes from 40 to 60 and idle from 10 to 20,
    // again 50; that works only because the reading that went back was stored as the new base.
    const Step steps[] = {
        // From the all-zero start: the average since boot.
        {{100, 100, 800, 0}, 20.0},
        // No tick in between.
        {{100, 100, 800, 0}, 0.0},
        {{150, 130, 900, 20}, 50.0},
        {{150, 130, 1000, 20}, 0.0},
        {{250, 130, 1000, 20}, 100.0},
        // Counters that went back (a fixture replaced, a counter reset) give 0, then resume.
        {{10, 10, 10, 10}, 0.0},
        {{20, 10, 20, 10}, 50.0},
    };
    // Must stay outside the loop, because the previous reading is what each step is measured
    // against.
    CpuUseCalculator calculator;
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_DOUBLE_EQ(calculator.systemUse(s.ticks), s.expected);
    }
}

// Covers normal progress, several cores, an idle process and a clock that steps back or stands
// still.
TEST(CpuUseCalculatorTest, ProcessUseIsCpuTimeOverElapsedTime)
{
    struct Step
    {
        qint64 cpuMicros;
        qint64 nowMicros;
        double expected;
    };
    // Microseconds since the epoch, the scale the worker passes in. Against it, the first step's
    // two seconds of CPU time come to about 0.0000001 percent.
    const qint64 t0 = 1'700'000'000'000'000LL;
    const Step steps[] = {
        // From the zero start: a tiny figure against the time since the epoch.
        {2'000'000, t0, 2'000'000.0 / double(t0) * 100.0},
        {2'500'000, t0 + 1'000'000, 50.0},
        // Several cores busy.
        {4'500'000, t0 + 2'000'000, 200.0},
        // No CPU time used.
        {4'500'000, t0 + 3'000'000, 0.0},
        // The wall clock stepped back: no figure rather than a negative one.
        {5'000'000, t0 + 1'000'000, 0.0},
        // Same instant twice: no division by zero.
        {5'500'000, t0 + 1'000'000, 0.0},
        {6'000'000, t0 + 2'000'000, 50.0},
    };
    // Shared by all steps. The last one yields 50 because the rejected readings before it were
    // stored: 500,000 microseconds of CPU time over the 1,000,000 since the repeated instant.
    CpuUseCalculator calculator;
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_DOUBLE_EQ(calculator.processUse(s.cpuMicros, s.nowMicros), s.expected);
    }
}

TEST(SystemCountersTest, CpuTicksFromTheStatFile)
{
    struct Case
    {
        const char* content;
        bool ok;
        CpuTicks expected;
    };
    // The first case folds 30 + 6 + 7 into system and 400 + 5 into idle, and ignores the 99 and 11
    // after them. The third shows that the "cpu" line need not come first and that a fifth counter
    // is added to idle. The failing cases lack the summary line, have too few counters, or hold a
    // bad number.
    const Case cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"cpu  10 2 30 400 5 6 7 99 11 0\ncpu0 1 1 1 1 1 1 1 1 1 1\nintr 5\n", true, {10, 43, 405, 2}},
        {"cpu 1 2 3 4\n", true, {1, 3, 4, 2}},
        {"intr 5\ncpu  1 2 3 4 5\n", true, {1, 3, 9, 2}},
        {"cpu0 1 2 3 4\n", false, {}},
        {"cpu 1 2 3\n", false, {}},
        {"cpu 1 two 3 4\n", false, {}},
        {"cpu 1 -2 3 4\n", false, {}},
        {"", false, {}},
    };
    ProcFixture proc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ASSERT_TRUE(proc.write(QStringLiteral("stat"), c.content));
        // Values that no successful read can produce, so the checks below also prove that a failed
        // read leaves the output untouched.
        CpuTicks ticks {-1, -1, -1, -1};
        ASSERT_EQ(SystemCounters::readCpuTicks(&ticks), c.ok);
        const CpuTicks expected = c.ok ? c.expected : CpuTicks {-1, -1, -1, -1};
        EXPECT_EQ(ticks.user, expected.user);
        EXPECT_EQ(ticks.system, expected.system);
        EXPECT_EQ(ticks.idle, expected.idle);
        EXPECT_EQ(ticks.nice, expected.nice);
    }
}

// Uses no fixture, so it needs a machine with a readable /proc.
TEST(SystemCountersTest, RealCountersGrowAndAreReadable)
{
    CpuTicks first;
    ASSERT_TRUE(SystemCounters::readCpuTicks(&first));
    EXPECT_GT(first.user + first.system + first.idle + first.nice, 0);

    qint64 cpuBefore = 0;
    ASSERT_TRUE(SystemCounters::readProcessCpuTimeMicros(&cpuBefore));
    // Burn a little CPU time so that the process figure must move.
    volatile quint64 sink = 0;
    qint64 cpuAfter = cpuBefore;
    // Stops as soon as the figure moves, since its resolution may be coarse; the limit of 1000
    // rounds keeps a stuck counter from hanging the test.
    for (int round = 0; round < 1000 && cpuAfter == cpuBefore; ++round) {
        for (int i = 0; i < 1'000'000; ++i)
            sink = sink + quint64(i);
        ASSERT_TRUE(SystemCounters::readProcessCpuTimeMicros(&cpuAfter));
    }
    EXPECT_GT(cpuAfter, cpuBefore);

    qint64 pageSize = 0;
    ASSERT_TRUE(SystemCounters::readPageSize(&pageSize));
    EXPECT_EQ(pageSize, sysconf(_SC_PAGESIZE));
}

TEST(RamInfoTest, FiguresFromTheMemoryFiles)
{
    ProcFixture proc;
    // MemAvailable differs from MemFree to show which of them is used, and the HugePages line has
    // no unit, so the parser has to skip it.
    ASSERT_TRUE(proc.write(QStringLiteral("meminfo"),
                           "MemTotal:       16384000 kB\nMemFree:         4096000 kB\n"
                           "MemAvailable:    8192000 kB\nHugePages_Total:       0\n"));
    ASSERT_TRUE(proc.write(QStringLiteral("self/statm"), "5000 1234 300 10 0 900 0\n"));
    // The fixture does not replace the page size, so the expected resident size is computed from
    // the real one.
    const qint64 pageSize = sysconf(_SC_PAGESIZE);

    LogCapture log;
    const RamInfo ram = RamInfo::fetch();
    ASSERT_FALSE(ram.isNull());
    // The file's "kB" means 1024 bytes. The conversion to pages and back loses nothing here, as
    // the amounts are multiples of the usual page sizes.
    EXPECT_EQ(ram.totalRamInBytes(), 16384000LL * 1024);
    EXPECT_EQ(ram.freeRamInBytes(), 4096000LL * 1024);
    EXPECT_EQ(ram.ramUsedByCurrentProcessInBytes(), 1234 * pageSize);
    // A successful fetch must log nothing.
    EXPECT_EQ(log.count(), 0);
}

TEST(RamInfoTest, FailedQueriesLogAndGiveTheNullRecord)
{
    struct Case
    {
        const char* meminfo;  // nullptr: file absent
        const char* statm;
        const char* message;
    };
    // The cases follow the order of the queries. The first three break the memory query through an
    // absent file, a missing MemFree line and a bad number; the last two pass it and fail on the
    // resident size.
    const Case cases[] = {
        {nullptr, "1 2 3\n", "Error on 'host_statistic64' call"},
        {"MemTotal: 100 kB\n", "1 2 3\n", "Error on 'host_statistic64' call"},
        {"MemTotal: x kB\nMemFree: 4 kB\n", "1 2 3\n", "Error on 'host_statistic64' call"},
        {"MemTotal: 100 kB\nMemFree: 4 kB\n", nullptr, "Error on 'task_info' call"},
        {"MemTotal: 100 kB\nMemFree: 4 kB\n", "1\n", "Error on 'task_info' call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Made anew for each case, so a file meant to be absent is not left over from the case
        // before.
        ProcFixture proc;
        if (c.meminfo) {
            ASSERT_TRUE(proc.write(QStringLiteral("meminfo"), c.meminfo));
        }
        if (c.statm) {
            ASSERT_TRUE(proc.write(QStringLiteral("self/statm"), c.statm));
        }
        LogCapture log;
        const RamInfo ram = RamInfo::fetch();
        EXPECT_TRUE(ram.isNull());
        EXPECT_EQ(ram.totalRamInBytes(), 0);
        // Comparing the whole list also proves that the fetch stopped at the first failure,
        // without a second message.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList {QString::fromLatin1(c.message)});
    }
}

// Real amounts vary between machines and moments, so only their signs and order are checked.
TEST(RamInfoTest, RealFiguresAreConsistent)
{
    const RamInfo ram = RamInfo::fetch();
    ASSERT_FALSE(ram.isNull());
    EXPECT_GT(ram.totalRamInBytes(), 0);
    EXPECT_GT(ram.freeRamInBytes(), 0);
    EXPECT_LT(ram.freeRamInBytes(), ram.totalRamInBytes());
    EXPECT_GT(ram.ramUsedByCurrentProcessInBytes(), 0);
    EXPECT_LT(ram.ramUsedByCurrentProcessInBytes(), ram.totalRamInBytes());
}
