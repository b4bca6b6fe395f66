#include "LogCapture.h"
#include "PasswordCheckThrottle.h"
#include "TestUtil.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Admission = PasswordCheckThrottle::Admission;
using Outcome = PasswordCheckThrottle::Outcome;
using Skip = PasswordCheckThrottle::Skip;
using test_support::waitFor;

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;

class PasswordCheckThrottleTest : public ::testing::Test
{
protected:
    PasswordCheckThrottleTest()
    {
        PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
        limits.maxRunningChecks = 3;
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
    // Other connections go on at once, up to the bound of checks running; the next one waits.
    EXPECT_EQ(submit(QStringLiteral("c2"), QStringLiteral("c")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("c3"), QStringLiteral("d")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("c4"), QStringLiteral("e")), Admission::Admitted);
    EXPECT_EQ(started, QStringList({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(m_throttle.runningCheckCount(), 3);
    EXPECT_EQ(m_throttle.pendingCheckCount(), 5);

    // The slot goes to the first that waited for one: b joins the queue behind e.
    m_throttle.finish(QStringLiteral("c1"), QStringLiteral("a"), QStringLiteral("10.0.0.1"), Outcome::Void);
    EXPECT_EQ(started.last(), QStringLiteral("e"));
    m_throttle.finish(QStringLiteral("c4"), QStringLiteral("e"), QStringLiteral("10.0.0.1"), Outcome::Void);
    EXPECT_EQ(started.last(), QStringLiteral("b"));
    for (const char* done : {"b", "c", "d"}) {
        const QString connection = QString::fromLatin1(done) == QLatin1String("b") ? QStringLiteral("c1")
                                   : QString::fromLatin1(done) == QLatin1String("c") ? QStringLiteral("c2")
                                                                                     : QStringLiteral("c3");
        m_throttle.finish(connection, QString::fromLatin1(done), QStringLiteral("10.0.0.1"), Outcome::Void);
    }
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);
    // The connection is free again: its next check starts at once.
    EXPECT_EQ(submit(QStringLiteral("c1"), QStringLiteral("f")), Admission::Admitted);
    EXPECT_EQ(started.last(), QStringLiteral("f"));
}

namespace {

// Checks submitted with their own connections, started in the order the throttle gives them.
class PasswordCheckQueueTest : public PasswordCheckThrottleTest
{
protected:
    struct Submitted
    {
        QString name;
        QString source;
        std::unique_ptr<QObject> connection = std::make_unique<QObject>();
        bool isStarted = false;
        qint64 startedAtMs = -1;
        QList<Skip> skips;
    };

    void setLimits(int maxRunning, int maxWaitingPerSource = 256, int maxWaiting = 20000)
    {
        PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
        limits.maxRunningChecks = maxRunning;
        limits.maxWaitingPerSource = maxWaitingPerSource;
        limits.maxWaitingChecks = maxWaiting;
        limits.sweepIntervalMs = 10;
        m_throttle.setLimits(limits);
    }

    // name@source, on a connection of its own; the account is the name without its digits.
    Admission submit(const QString& nameAtSource)
    {
        const QStringList parts = nameAtSource.split(QLatin1Char('@'));
        auto submitted = std::make_shared<Submitted>();
        submitted->name = parts.at(0);
        submitted->source = parts.at(1);
        PasswordCheckThrottle::Check check;
        check.connectionKey = nameAtSource;
        check.account = accountOf(submitted->name);
        check.source = submitted->source;
        check.connection = submitted->connection.get();
        check.hasConnection = true;
        Submitted* raw = submitted.get();
        check.start = [this, raw](qint64 startedAtMs) {
            raw->isStarted = true;
            raw->startedAtMs = startedAtMs;
            m_started << raw->name + QLatin1Char('@') + raw->source;
        };
        check.skip = [raw](Skip skip) { raw->skips << skip; };
        const Admission admission = m_throttle.submit(check);
        m_submitted.insert(nameAtSource, submitted);
        return admission;
    }

    static QString accountOf(QString name)
    {
        while (!name.isEmpty() && name.back().isDigit())
            name.chop(1);
        return name;
    }

    void finish(const QString& nameAtSource, Outcome outcome = Outcome::Void)
    {
        const Submitted* submitted = m_submitted.value(nameAtSource).get();
        ASSERT_NE(submitted, nullptr);
        ASSERT_TRUE(submitted->isStarted) << nameAtSource.toStdString();
        m_throttle.finish(nameAtSource, accountOf(submitted->name), submitted->source, outcome,
                          submitted->startedAtMs);
    }

    Submitted* submitted(const QString& nameAtSource) { return m_submitted.value(nameAtSource).get(); }

    QStringList m_started;
    QHash<QString, std::shared_ptr<Submitted>> m_submitted;
};

}  // namespace

// A flood from one source delays another's check by one check per busy source, not by the flood.
TEST_F(PasswordCheckQueueTest, WaitingChecksStartRoundRobinAcrossSourcesAndInOrderWithinOne)
{
    setLimits(1);
    const QStringList flood = {QStringLiteral("a1@A"), QStringLiteral("a2@A"), QStringLiteral("a3@A"),
                               QStringLiteral("a4@A"), QStringLiteral("a5@A")};
    for (const QString& check : flood)
        ASSERT_EQ(submit(check), Admission::Admitted);
    for (const QString& check : {QStringLiteral("b1@B"), QStringLiteral("b2@B"), QStringLiteral("c1@C")})
        ASSERT_EQ(submit(check), Admission::Admitted);
    EXPECT_EQ(m_started, QStringList{QStringLiteral("a1@A")});
    EXPECT_EQ(m_throttle.waitingCheckCount(), 7);

    // Each finish lets the next in turn start.
    const QStringList order = {QStringLiteral("a1@A"), QStringLiteral("a2@A"), QStringLiteral("b1@B"),
                               QStringLiteral("c1@C"), QStringLiteral("a3@A"), QStringLiteral("b2@B"),
                               QStringLiteral("a4@A"), QStringLiteral("a5@A")};
    for (int i = 0; i + 1 < order.size(); ++i) {
        finish(m_started.last());
        ASSERT_EQ(m_started.size(), i + 2);
    }
    EXPECT_EQ(m_started, order);
    finish(m_started.last());
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);
}

TEST_F(PasswordCheckQueueTest, WaitingIsBoundedPerSourceAndInAll)
{
    test_support::LogCapture log;
    setLimits(1, 3, 5);
    ASSERT_EQ(submit(QStringLiteral("r1@A")), Admission::Admitted);
    for (const QString& check : {QStringLiteral("w1@A"), QStringLiteral("w2@A"), QStringLiteral("w3@A")})
        EXPECT_EQ(submit(check), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("x1@A")), Admission::Overloaded);
    // Another source still has room, up to the bound of all the waiting.
    EXPECT_EQ(submit(QStringLiteral("v1@B")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("v2@B")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("y1@C")), Admission::Overloaded);
    EXPECT_EQ(m_started, QStringList{QStringLiteral("r1@A")});
    EXPECT_EQ(log.messages(QtWarningMsg), (QStringList{QStringLiteral("Password check refused: 3 checks from A wait already"),
                                                       QStringLiteral("Password check refused: 5 checks wait already")}));

    // A started check makes room for one more of its source.
    finish(QStringLiteral("r1@A"));
    EXPECT_EQ(m_started.last(), QStringLiteral("w1@A"));
    EXPECT_EQ(submit(QStringLiteral("x2@A")), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("x3@A")), Admission::Overloaded);
}

// What waits may end without a start: it waited too long, its connection went, or its account
// was delayed from its source meanwhile. The connection's next check goes on.
TEST_F(PasswordCheckQueueTest, AWaitingCheckIsSkippedWhenItWaitedTooLongOrItsConnectionWentOrItWasDelayed)
{
    setLimits(1);
    ASSERT_EQ(submit(QStringLiteral("r1@A")), Admission::Admitted);
    ASSERT_EQ(submit(QStringLiteral("gone1@B")), Admission::Admitted);
    ASSERT_EQ(submit(QStringLiteral("late1@C")), Admission::Admitted);
    // Behind the connection of another that goes on waiting.
    PasswordCheckThrottle::Check behind;
    behind.connectionKey = QStringLiteral("late1@C");
    behind.account = QStringLiteral("late");
    behind.source = QStringLiteral("C");
    bool isBehindStarted = false;
    QList<Skip> behindSkips;
    behind.start = [&](qint64) { isBehindStarted = true; };
    behind.skip = [&](Skip skip) { behindSkips << skip; };

    submitted(QStringLiteral("gone1@B"))->connection.reset();
    ASSERT_TRUE(waitFor([&] { return !submitted(QStringLiteral("gone1@B"))->skips.isEmpty(); }));
    EXPECT_EQ(submitted(QStringLiteral("gone1@B"))->skips, QList<Skip>{Skip::ConnectionGone});

    m_nowMs += 29 * Second;
    ASSERT_EQ(m_throttle.submit(behind), Admission::Admitted);
    m_nowMs += Second;
    ASSERT_TRUE(waitFor([&] { return !submitted(QStringLiteral("late1@C"))->skips.isEmpty(); }));
    EXPECT_EQ(submitted(QStringLiteral("late1@C"))->skips, QList<Skip>{Skip::TimedOut});
    // The one behind it has waited a second only: it is in the queue now.
    EXPECT_TRUE(behindSkips.isEmpty());
    EXPECT_EQ(m_throttle.waitingCheckCount(), 1);

    finish(QStringLiteral("r1@A"));
    ASSERT_TRUE(isBehindStarted);
    m_throttle.finish(QStringLiteral("late1@C"), QStringLiteral("late"), QStringLiteral("C"), Outcome::Void);

    // Five failures of "fail" from A while another check of that account from A waits.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(submit(QStringLiteral("fail%1@A").arg(i)), Admission::Admitted);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(m_started.last(), QStringLiteral("fail%1@A").arg(i));
        finish(m_started.last(), Outcome::Invalid);
    }
    EXPECT_EQ(submitted(QStringLiteral("fail5@A"))->skips, QList<Skip>{Skip::Delayed});
    EXPECT_FALSE(submitted(QStringLiteral("fail5@A"))->isStarted);
    EXPECT_FALSE(submitted(QStringLiteral("gone1@B"))->isStarted);
    EXPECT_FALSE(submitted(QStringLiteral("late1@C"))->isStarted);
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);
}

// Guesses in flight together step the delay once; the next step comes from a failure that started
// after the delay had run out.
TEST_F(PasswordCheckQueueTest, FailuresInFlightStepTheDelayOnce)
{
    test_support::LogCapture log;
    setLimits(16);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(submit(QStringLiteral("guess%1@A").arg(i)), Admission::Admitted);
    ASSERT_EQ(m_started.size(), 16);
    // Fifteen fail one after another, the last of them after the delay they set has run out.
    for (int i = 0; i < 15; ++i) {
        m_nowMs += 10;
        finish(QStringLiteral("guess%1@A").arg(i), Outcome::Invalid);
    }
    const qint64 delaySetMs = m_nowMs - 10 * 10;
    EXPECT_EQ(fail(QStringLiteral("guess"), QStringLiteral("A")), Admission::Delayed);
    m_nowMs = delaySetMs + Second - 1;
    EXPECT_EQ(fail(QStringLiteral("guess"), QStringLiteral("A")), Admission::Delayed);
    m_nowMs += 1;
    finish(QStringLiteral("guess15@A"), Outcome::Invalid);
    // One check is let through and fails: two seconds.
    EXPECT_EQ(fail(QStringLiteral("guess"), QStringLiteral("A")), Admission::Admitted);
    EXPECT_EQ(fail(QStringLiteral("guess"), QStringLiteral("A")), Admission::Delayed);
    m_nowMs += 2 * Second - 1;
    EXPECT_EQ(fail(QStringLiteral("guess"), QStringLiteral("A")), Admission::Delayed);
    m_nowMs += 1;
    EXPECT_EQ(fail(QStringLiteral("guess"), QStringLiteral("A")), Admission::Admitted);
    const QStringList lines = log.messages(QtWarningMsg);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines.at(i).contains(QStringLiteral(" for %1 ms after 5 failed checks").arg(1000 << i)))
            << lines.at(i).toStdString();
}
