/*
 * Checks the health probe's cache timing with a hand-driven clock, and its figures before and
 * after the samplers have delivered. The first two tests move or hold m_now; the last one uses the
 * system clock.
 */
#include "CalyteServerHealthProbe.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class HealthProbeTest : public engine_test::EngineTest
{
protected:
    qint64 m_now = 1700000000000;
};

TEST_F(HealthProbeTest, RecomputesOnlyAfterMoreThanASecond)
{
    // The probe reads m_now through the lambda, so changing the member moves its time. Its start
    // time is fixed here.
    CalyteServerHealthProbe probe(engine(), directory() + "/attachments", nullptr, [this] { return m_now; });

    m_now += 250;
    // A copy, since the returned reference would change with the next computation.
    const CalyteServerHealth first = probe.chatServerHealth();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.samplingTimestampInMillis(), m_now);
    EXPECT_EQ(first.serverUptimeInMillis(), 250);

    // Exactly at the limit, where the comparison still favours the cache.
    m_now += 1000;
    EXPECT_EQ(probe.chatServerHealth().samplingTimestampInMillis(), first.samplingTimestampInMillis())
        << "1000 ms after the computation the cached record is still served";

    m_now += 1;
    const CalyteServerHealth second = probe.chatServerHealth();
    EXPECT_EQ(second.samplingTimestampInMillis(), m_now);
    // 250 + 1000 + 1 ms since the probe was built.
    EXPECT_EQ(second.serverUptimeInMillis(), 1251);

    // 1601 ms after the first computation but only 600 after the second, which is the one that
    // counts.
    m_now += 600;
    EXPECT_EQ(probe.chatServerHealth().samplingTimestampInMillis(), second.samplingTimestampInMillis())
        << "the second computation starts a new second";
}

TEST_F(HealthProbeTest, FreshProbeFillsTimesAndRamButNoSamplesYet)
{
    // The attachments directory does not exist; nothing has been sampled yet either.
    CalyteServerHealthProbe probe(engine(), directory() + "/attachments", nullptr, [this] { return m_now; });
    const CalyteServerHealth& health = probe.chatServerHealth();
    ASSERT_FALSE(health.isNull());
    EXPECT_GT(health.totalRamInBytes(), 0);
    EXPECT_GT(health.ramUsedByCurrentProcessInBytes(), 0);
    EXPECT_EQ(health.diskSpaceUsedByAttachmentsInBytes(), 0);
    EXPECT_EQ(health.cpuUsageByMainThreadInPercents(), 0);
    EXPECT_EQ(health.tcpDataInputInBytesPerSecond(), 0);
    EXPECT_EQ(health.tcpDataOutputInBytesPerSecond(), 0);
    EXPECT_EQ(health.udpDataInputInBytesPerSecond(), 0);
    EXPECT_EQ(health.udpDataOutputInBytesPerSecond(), 0);
}

TEST_F(HealthProbeTest, LaterComputationCarriesTheSamplersFigures)
{
    // With a clock that stands still the first record would be served forever, and the wait below
    // could not succeed.
    CalyteServerHealthProbe probe(engine(), directory() + "/attachments", nullptr);
    // The samplers deliver about once a second.
    EXPECT_TRUE(test_support::waitFor([&] { return probe.chatServerHealth().totalDiskSpaceInBytes() > 0; }, 10000));
    const CalyteServerHealth& health = probe.chatServerHealth();
    EXPECT_GT(health.diskSpaceUsedByDatabaseInBytes(), 0) << "the database file exists";
    EXPECT_GE(health.totalDiskSpaceInBytes(), health.freeDiskSpaceInBytes());
}

}  // namespace
