#include "SvcVideoFrame.h"
#include "SvcVideoFrameEvent.h"
#include "SvcVideoFrameEventConfirmationCommand.h"
#include "SvcVideoQualityManager.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using client_server_protocol::SvcVideoFrameEvent;
using client_server_protocol::SvcVideoFrameEventConfirmationCommand;

namespace {

class TestClock : public SvcVideoClock
{
public:
    qint64 monotonicMillis() const override { return m_millis; }
    // The same time line, so that a frame's sending time is the test's "now".
    qint64 utcMillis() const override { return 1700000000000 + m_millis; }
    void set(qint64 millis) { m_millis = millis; }

private:
    qint64 m_millis = 0;
};

const QByteArray kX(32, 'x');
const QByteArray kY(32, 'y');

SvcVideoFrame frameOfLayers(int layerCount, int sequenceNumber = 1)
{
    QList<SvcVideoFrameLayer> layers;
    for (int i = 0; i < layerCount; ++i)
        layers.append(SvcVideoFrameLayer(QSize(160 << i, 90 << i), i, QByteArray(4, char('a' + i))));
    return SvcVideoFrame(sequenceNumber, sequenceNumber == 1, layers, QSize(640, 360));
}

class SvcVideoQualityManagerTest : public ::testing::Test
{
protected:
    SvcVideoQualityManagerTest()
        : m_clock(new TestClock())
        , m_manager(nullptr, m_clock)
    {
    }

    // The event id, or 0 when the frame was not relayed.
    qint64 relay(const QByteArray& sender, int layerCount = 3, SvcVideoFrameEvent* out = nullptr)
    {
        SvcVideoFrameEvent event;
        m_manager.makeVideoFrameEvent(sender, sender == kX ? 1 : 2, frameOfLayers(layerCount), &event);
        if (out)
            *out = event;
        return event.isNull() ? 0 : event.svcVideoFrameEventId();
    }

    void confirm(qint64 eventId, qint64 clientUtcMillis)
    {
        m_manager.onVideoFrameConfirmation(SvcVideoFrameEventConfirmationCommand(eventId, clientUtcMillis));
    }

    // Confirmed by a client that keeps the sending rhythm.
    void confirmInRhythm(qint64 eventId) { confirm(eventId, m_clock->utcMillis() + 5000); }

    // A frame of each stream relayed and confirmed in rhythm at the given time, which keeps both
    // streams in use and asks for increases.
    void relayAndConfirmBoth(qint64 millis)
    {
        m_clock->set(millis);
        const qint64 x = relay(kX);
        const qint64 y = relay(kY);
        ASSERT_NE(x, 0);
        ASSERT_NE(y, 0);
        confirmInRhythm(x);
        confirmInRhythm(y);
    }

    QList<int> layerCounts() const
    {
        QList<int> counts;
        for (const SvcVideoStreamData& stream : m_manager.videoStreams())
            counts.append(stream.recommendedLayersCount());
        return counts;
    }

    double ema(int stream = 0) const { return m_manager.videoStreams().at(stream).frameIntervalDiffEMA(); }

    QSharedPointer<TestClock> m_clock;
    SvcVideoQualityManager m_manager;
};

TEST_F(SvcVideoQualityManagerTest, FortiethUnconfirmedFrameIsRelayedTheNextDroppedWithoutAnId)
{
    m_clock->set(3000);
    QList<qint64> ids;
    for (int i = 0; i < 40; ++i)
        ids.append(relay(i % 2 ? kY : kX));
    QList<qint64> expected;
    for (qint64 id = 1; id <= 40; ++id)
        expected.append(id);
    EXPECT_EQ(ids, expected);

    // Dropped for this receiver, and the decrease request lowers the first stream at 3.
    EXPECT_EQ(relay(kX), 0);
    EXPECT_EQ(layerCounts(), (QList<int>{2, 3}));
    EXPECT_EQ(m_manager.pendingFrameEvents().size(), 40);

    confirmInRhythm(7);
    EXPECT_EQ(relay(kY), 41);
}

TEST_F(SvcVideoQualityManagerTest, FrameWithFewerLayersLowersTheRecommendationUntilTheStreamExpires)
{
    SvcVideoFrameEvent event;
    relay(kX, 3, &event);
    EXPECT_EQ(event.svcVideoFrame().layers().size(), 3);
    EXPECT_EQ(event.senderUserId(), 1);
    EXPECT_EQ(event.svcVideoFrame().originalSize(), QSize(640, 360));
    relay(kX, 1, &event);
    EXPECT_EQ(event.svcVideoFrame().layers().size(), 1);
    relay(kX, 3, &event);
    EXPECT_EQ(event.svcVideoFrame().layers(), frameOfLayers(1).layers());
    relay(kX, 0, &event);
    EXPECT_EQ(layerCounts(), QList<int>{1});

    // A pause past the validity: a new stream at three layers; the old one waits for the cleanup.
    m_clock->set(10001);
    relay(kX, 3, &event);
    EXPECT_EQ(event.svcVideoFrame().layers().size(), 3);
    EXPECT_EQ(layerCounts(), (QList<int>{1, 3}));
    m_manager.removeInvalidVideoStreams();
    EXPECT_EQ(layerCounts(), QList<int>{3});
}

TEST_F(SvcVideoQualityManagerTest, DecreasesAreSpacedAndIncreasesWaitForTheLastIncreaseAndCongestion)
{
    // Streams at 3 and 2 layers, and the receiver at its bound of unconfirmed frames.
    relay(kX);
    relay(kY, 2);
    for (int i = 2; i < 40; ++i)
        relay(kX);
    ASSERT_EQ(layerCounts(), (QList<int>{3, 2}));

    const QList<QPair<qint64, QList<int>>> decreases = {
        {2499, {3, 2}},  // within 2,500 ms of the start
        {2500, {2, 2}},  // the stream with most layers
        {4999, {2, 2}},
        {5000, {1, 2}},  // a tie goes to the first
    };
    for (const auto& [millis, counts] : decreases) {
        m_clock->set(millis);
        EXPECT_EQ(relay(kX), 0);
        EXPECT_EQ(layerCounts(), counts) << millis;
    }

    // Confirmations with no lag ask for increases; frames keep both streams in use.
    for (qint64 id = 1; id <= 10; ++id)
        confirmInRhythm(id);
    const QList<QPair<qint64, QList<int>>> increases = {
        {10000, {1, 2}}, {20000, {1, 2}}, {24999, {1, 2}},  // within 20,000 ms of the last congestion
        {25000, {2, 2}},                                    // the stream with fewest layers
        {34000, {2, 2}}, {44000, {2, 2}}, {44999, {2, 2}},  // within 20,000 ms of the last increase
        {45000, {3, 2}},                                    // a tie goes to the first
        {55000, {3, 2}}, {65000, {3, 3}}, {75000, {3, 3}},
    };
    for (const auto& [millis, counts] : increases) {
        relayAndConfirmBoth(millis);
        EXPECT_EQ(layerCounts(), counts) << millis;
    }
}

TEST_F(SvcVideoQualityManagerTest, DecreaseRequestWithinTheSpacingStillDelaysIncreases)
{
    m_clock->set(2500);
    relay(kX);
    for (int i = 1; i < 40; ++i)
        relay(kY, 2);
    EXPECT_EQ(relay(kX), 0);
    ASSERT_EQ(layerCounts(), (QList<int>{2, 2}));
    m_clock->set(3000);
    EXPECT_EQ(relay(kX), 0);
    EXPECT_EQ(layerCounts(), (QList<int>{2, 2}));

    for (qint64 id = 1; id <= 40; ++id)
        confirmInRhythm(id);
    relayAndConfirmBoth(12000);
    relayAndConfirmBoth(22000);
    relayAndConfirmBoth(22999);
    EXPECT_EQ(layerCounts(), (QList<int>{2, 2}));
    relayAndConfirmBoth(23000);
    EXPECT_EQ(layerCounts(), (QList<int>{3, 2}));
}

TEST_F(SvcVideoQualityManagerTest, EmaIsSetByTheThirtySecondConfirmationAndMovesFivePercentAfter)
{
    // Frames sent every 100 ms, the receiver 10 % slower: no sample until the window is full.
    qint64 clientMillis = 0;
    for (int i = 1; i <= 31; ++i) {
        m_clock->set(i * 100);
        confirm(relay(kX), clientMillis += 110);
        EXPECT_EQ(ema(), 0) << i;
    }
    EXPECT_EQ(layerCounts(), QList<int>{3});
    m_clock->set(3200);
    confirm(relay(kX), clientMillis += 110);
    EXPECT_NEAR(ema(), 0.1, 1e-12);
    // Above the congestion threshold: a decrease request, allowed 2,500 ms after the start.
    EXPECT_EQ(layerCounts(), QList<int>{2});

    m_clock->set(3300);
    confirm(relay(kX), clientMillis += 200);
    EXPECT_NEAR(ema(), 0.95 * 0.1 + 0.05 * 1.0, 1e-12);
    EXPECT_EQ(m_manager.videoStreams().at(0).confirmedFrames().size(), 32);
}

TEST_F(SvcVideoQualityManagerTest, SendingSpansOfZeroAndExtremeClientTimesKeepTheEmaFinite)
{
    // 33 frames within one millisecond: no sample at all.
    m_clock->set(100);
    for (int i = 0; i < 33; ++i)
        confirm(relay(kX), 1000 + i);
    EXPECT_EQ(ema(), 0);

    // Client times at both ends of the 64-bit range.
    m_clock->set(200);
    for (int i = 0; i < 32; ++i) {
        m_clock->set(200 + i);
        confirm(relay(kY), i % 2 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    }
    EXPECT_TRUE(std::isfinite(ema(1)));
    EXPECT_GT(ema(1), 0);
}

TEST_F(SvcVideoQualityManagerTest, ConfirmationsThatMatchNothingOrAnExpiredStream)
{
    const qint64 first = relay(kX);
    relay(kX);
    confirmInRhythm(first);
    confirmInRhythm(first);
    confirmInRhythm(99);
    EXPECT_EQ(m_manager.pendingFrameEvents().size(), 1);
    EXPECT_EQ(m_manager.videoStreams().at(0).confirmedFrames().size(), 1);

    // The stream expired: the confirmation only shrinks the pending list.
    m_clock->set(10001);
    confirmInRhythm(2);
    EXPECT_TRUE(m_manager.pendingFrameEvents().isEmpty());
    EXPECT_EQ(m_manager.videoStreams().at(0).confirmedFrames().size(), 1);
}

// Two senders whose id bytes would decode to the same text keep streams of their own.
TEST_F(SvcVideoQualityManagerTest, StreamsAreKeptApartByTheSenderIdBytes)
{
    const QByteArray first(32, '\xff');
    const QByteArray second(32, '\xfe');
    ASSERT_EQ(QString::fromUtf8(first), QString::fromUtf8(second));
    SvcVideoFrameEvent event;
    m_manager.makeVideoFrameEvent(first, 1, frameOfLayers(3), &event);
    m_manager.makeVideoFrameEvent(second, 2, frameOfLayers(3), &event);
    confirmInRhythm(event.svcVideoFrameEventId());
    ASSERT_EQ(m_manager.videoStreams().size(), 2);
    EXPECT_TRUE(m_manager.videoStreams().at(0).confirmedFrames().isEmpty());
    EXPECT_EQ(m_manager.videoStreams().at(1).confirmedFrames().size(), 1);
}

// Frames lost on the way do not hold the receiver at its bound once they are older than a stream's
// validity, at the next frame or at the cleanup.
TEST_F(SvcVideoQualityManagerTest, UnconfirmedFramesExpire)
{
    for (int i = 0; i < 40; ++i)
        relay(kX);
    m_clock->set(10000);
    EXPECT_EQ(relay(kY), 0);
    m_clock->set(10001);
    EXPECT_EQ(relay(kY), 41);
    EXPECT_EQ(m_manager.pendingFrameEvents().size(), 1);

    m_clock->set(20002);
    m_manager.removeInvalidVideoStreams();
    EXPECT_TRUE(m_manager.pendingFrameEvents().isEmpty());
    EXPECT_TRUE(m_manager.videoStreams().isEmpty());
}

}  // namespace
