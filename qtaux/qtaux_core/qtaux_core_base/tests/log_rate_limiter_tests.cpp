/*
 * Checks that a limiter lets through twenty lines per window, and that the first line allowed in a
 * later window is preceded by a count of those refused. Time moves only when a test changes the
 * fake clock, and a log capture collects what is written.
 */
#include "LogCapture.h"
#include "LogRateLimiter.h"

#include <QDebug>
#include <gtest/gtest.h>

namespace {

struct FakeClock
{
    // The lambda reads nowMs through this object, so the destructor has to unset the clock before
    // the object goes.
    FakeClock() { LogRateLimiter::setClockForTests([this] { return nowMs; }); }
    ~FakeClock() { LogRateLimiter::setClockForTests(nullptr); }
    qint64 nowMs = 1000;
};

int writeLines(LogRateLimiter* limiter, int attempts)
{
    int written = 0;
    for (int i = 0; i < attempts; ++i) {
        if (limiter->allow()) {
            qWarning() << "line" << i;
            ++written;
        }
    }
    return written;
}

}  // namespace

TEST(LogRateLimiterTest, TwentyLinesAMinuteThenOneLineWithTheNumberLeftOut)
{
    FakeClock clock;
    LogRateLimiter limiter(QStringLiteral("Refused things"));
    test_support::LogCapture capture;

    EXPECT_EQ(writeLines(&limiter, 1000), 20);
    EXPECT_EQ(capture.count(), 20);
    EXPECT_TRUE(capture.contains(QStringLiteral("line 0")));
    EXPECT_TRUE(capture.contains(QStringLiteral("line 19")));
    EXPECT_FALSE(capture.contains(QStringLiteral("line 20")));

    // Still the same minute: nothing more.
    clock.nowMs += LogRateLimiter::WindowMs - 1;
    EXPECT_EQ(writeLines(&limiter, 5), 0);
    EXPECT_EQ(capture.count(), 20);

    // The next minute starts with the count of the last one's, then twenty again.
    clock.nowMs += 1;
    capture.clear();
    EXPECT_EQ(writeLines(&limiter, 30), 20);
    const QStringList lines = capture.messages();
    ASSERT_EQ(lines.size(), 21);
    // 980 refused of the first 1000 attempts, plus the 5 refused a millisecond before the window
    // ended.
    EXPECT_EQ(lines.first(), QStringLiteral("Refused things: 985 more lines left out in the last minute"));

    // A minute that left nothing out writes no count.
    clock.nowMs += 2 * LogRateLimiter::WindowMs;
    capture.clear();
    writeLines(&limiter, 1);
    // The 10 are the 30 attempts less 20 written; the count is kept although two windows have
    // passed.
    EXPECT_EQ(capture.messages().first(), QStringLiteral("Refused things: 10 more lines left out in the last minute"));
    clock.nowMs += LogRateLimiter::WindowMs;
    capture.clear();
    writeLines(&limiter, 3);
    EXPECT_EQ(capture.count(), 3);
}

TEST(LogRateLimiterTest, KindsAreCountedApartAndACaptureStartsEveryKindAfresh)
{
    FakeClock clock;
    LogRateLimiter first(QStringLiteral("First"));
    LogRateLimiter second(QStringLiteral("Second"));
    {
        test_support::LogCapture capture;
        EXPECT_EQ(writeLines(&first, 50), 20);
        EXPECT_EQ(writeLines(&second, 50), 20);
    }
    test_support::LogCapture capture;
    // The clock has not moved, so only the new capture can explain twenty more lines; the 30
    // refused before are not reported either.
    EXPECT_EQ(writeLines(&first, 50), 20);
    EXPECT_EQ(capture.count(), 20);
}
