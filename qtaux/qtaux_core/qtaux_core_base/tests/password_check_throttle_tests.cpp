#include "LogCapture.h"
#include "PasswordCheckThrottle.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Admission = PasswordCheckThrottle::Admission;
using Outcome = PasswordCheckThrottle::Outcome;

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;

class PasswordCheckThrottleTest : public ::testing::Test
{
protected:
    PasswordCheckThrottleTest()
    {
        PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
        limits.maxPendingChecks = 3;
        limits.maxWaitingPerConnection = 1;
        m_throttle.setLimits(limits);
        m_throttle.setClock([this] { return m_nowMs; });
    }

    // One whole check: admitted, started and finished with the outcome.
    Admission check(const QString& account, const QString& source, Outcome outcome)
    {
        bool started = false;
        const Admission admission = m_throttle.submit(QString(), account, source, [&] { started = true; });
        EXPECT_EQ(started, admission == Admission::Admitted);
        if (admission == Admission::Admitted)
            m_throttle.finish(QString(), account, source, outcome);
        return admission;
    }

    Admission fail(const QString& account = QStringLiteral("alice"), const QString& source = QStringLiteral("10.0.0.1"))
    {
        return check(account, source, Outcome::Invalid);
    }

    qint64 m_nowMs = 5000;
    PasswordCheckThrottle m_throttle;
};

}  // namespace

TEST_F(PasswordCheckThrottleTest, FailuresOfOneAccountFromOneSourceDelayItForAGrowingTime)
{
    test_support::LogCapture capture;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(fail(), Admission::Admitted) << i;
    // Five failures within the window: a second without a check, then the next failure doubles it.
    const struct
    {
        qint64 delayMs;
    } steps[] = {{1 * Second}, {2 * Second}, {4 * Second}, {8 * Second}, {16 * Second}, {32 * Second},
                 {64 * Second}, {128 * Second}, {256 * Second}, {5 * Minute}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.delayMs);
        EXPECT_EQ(fail(), Admission::Delayed);
        m_nowMs += step.delayMs - 1;
        EXPECT_EQ(fail(), Admission::Delayed);
        m_nowMs += 1;
        // The delay is over: one check, which fails again.
        EXPECT_EQ(fail(), Admission::Admitted);
    }
    // One line per delay step, naming the account and the source.
    const QStringList lines = capture.messages(QtWarningMsg);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(),
              "Logins of \"alice\" from 10.0.0.1 are answered without a check for 1000 ms after 5 failed checks");
    EXPECT_EQ(lines.last(),
              "Logins of \"alice\" from 10.0.0.1 are answered without a check for 300000 ms after 5 failed checks");
}

TEST_F(PasswordCheckThrottleTest, OtherSourcesAndOtherAccountsAreNotSlowedAndASuccessClears)
{
    for (int i = 0; i < 5; ++i)
        fail();
    ASSERT_EQ(fail(), Admission::Delayed);
    EXPECT_EQ(fail(QStringLiteral("alice"), QStringLiteral("10.0.0.2")), Admission::Admitted);
    EXPECT_EQ(fail(QStringLiteral("bob"), QStringLiteral("10.0.0.1")), Admission::Admitted);
    EXPECT_EQ(check(QStringLiteral("bob"), QStringLiteral("10.0.0.1"), Outcome::Valid), Admission::Admitted);

    // After the delay a success from the source clears its record: four failures are free again.
    m_nowMs += Second;
    EXPECT_EQ(check(QStringLiteral("alice"), QStringLiteral("10.0.0.1"), Outcome::Valid), Admission::Admitted);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fail(), Admission::Admitted) << i;
    EXPECT_EQ(fail(), Admission::Admitted);
    EXPECT_EQ(fail(), Admission::Delayed);
}

TEST_F(PasswordCheckThrottleTest, FailuresOlderThanTheWindowDoNotCountAndTheDelayStartsAgain)
{
    // Four failures, then the fifth after fifteen minutes: no delay.
    for (int i = 0; i < 4; ++i)
        fail();
    m_nowMs += 15 * Minute;
    EXPECT_EQ(fail(), Admission::Admitted);
    EXPECT_EQ(fail(), Admission::Admitted);

    // Delayed after five failures within the window and grown to two seconds; quiet for the
    // window, the next delay is one second again.
    for (int i = 0; i < 3; ++i)
        fail();
    ASSERT_EQ(fail(), Admission::Delayed);
    m_nowMs += Second;
    ASSERT_EQ(fail(), Admission::Admitted);
    m_nowMs += 15 * Minute;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(fail(), Admission::Admitted) << i;
    EXPECT_EQ(fail(), Admission::Delayed);
    m_nowMs += Second;
    EXPECT_EQ(fail(), Admission::Admitted);
}

TEST_F(PasswordCheckThrottleTest, OneCheckAtATimePerConnectionAndABoundedNumberWaiting)
{
    QStringList started;
    const auto submit = [&](const QString& connection, const QString& name) {
        return m_throttle.submit(connection, name, QStringLiteral("10.0.0.1"), [&started, name] { started << name; });
    };
    EXPECT_EQ(submit(QStringLiteral("c1"), QStringLiteral("a")), Admission::Admitted);
    // Waits behind the first of its connection; a third of that connection is refused.
    EXPECT_EQ(submit(QStringLiteral("c1"), QStringLiteral("b")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("c1"), QStringLiteral("x")), Admission::Overloaded);
    EXPECT_EQ(started, QStringList({QStringLiteral("a")}));
    // Another connection goes on at once, up to the bound of checks pending.
    EXPECT_EQ(submit(QStringLiteral("c2"), QStringLiteral("c")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("c3"), QStringLiteral("y")), Admission::Overloaded);
    EXPECT_EQ(started, QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(m_throttle.pendingCheckCount(), 3);

    m_throttle.finish(QStringLiteral("c1"), QStringLiteral("a"), QStringLiteral("10.0.0.1"), Outcome::Void);
    EXPECT_EQ(started, QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(submit(QStringLiteral("c3"), QStringLiteral("d")), Admission::Admitted);
    m_throttle.finish(QStringLiteral("c1"), QStringLiteral("b"), QStringLiteral("10.0.0.1"), Outcome::Void);
    m_throttle.finish(QStringLiteral("c2"), QStringLiteral("c"), QStringLiteral("10.0.0.1"), Outcome::Void);
    m_throttle.finish(QStringLiteral("c3"), QStringLiteral("d"), QStringLiteral("10.0.0.1"), Outcome::Void);
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);
    // The connection is free again: its next check starts at once.
    EXPECT_EQ(submit(QStringLiteral("c1"), QStringLiteral("e")), Admission::Admitted);
    EXPECT_EQ(started.last(), QStringLiteral("e"));
}
