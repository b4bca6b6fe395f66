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
using test_support::processEventsFor;
using test_support::waitFor;

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;
// Sweeps enough for a held check that is due to go on.
constexpr int SweepsMs = 60;

class PasswordCheckThrottleTest : public ::testing::Test
{
protected:
    PasswordCheckThrottleTest()
    {
        PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
        limits.maxRunningChecks = 3;
        limits.maxWaitingPerConnection = 1;
        limits.sweepIntervalMs = 10;
        m_throttle.setLimits(limits);
        m_throttle.setClock([this] { return m_nowMs; });
    }

    // One whole check that starts at once: admitted, started and finished with the outcome.
    Admission check(const QString& account, const QString& source, Outcome outcome)
    {
        bool started = false;
        const Admission admission = m_throttle.submit(QString(), account, source, [&] { started = true; });
        EXPECT_EQ(started, admission == Admission::Admitted);
        if (started)
            m_throttle.finish(QString(), account, source, outcome);
        return admission;
    }

    Admission fail(const QString& account = QStringLiteral("alice"), const QString& source = QStringLiteral("10.0.0.1"))
    {
        return check(account, source, Outcome::Invalid);
    }

    qint64 delayLeft(const QString& account = QStringLiteral("alice"), const QString& source = QStringLiteral("10.0.0.1"))
    {
        return m_throttle.delayLeftMs(account, source);
    }

    qint64 m_nowMs = 5000;
    PasswordCheckThrottle m_throttle;
};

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

    void setLimits(int maxRunning, int maxWaiting = 20000, qint64 firstDelayMs = Second)
    {
        PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
        limits.maxRunningChecks = maxRunning;
        limits.maxWaitingChecks = maxWaiting;
        limits.firstDelayMs = firstDelayMs;
        limits.sweepIntervalMs = 10;
        m_throttle.setLimits(limits);
    }

    // name@source, on a connection of its own; the account is the name without its digits.
    Admission submit(const QString& nameAtSource, bool isKnown = false)
    {
        const QStringList parts = nameAtSource.split(QLatin1Char('@'));
        auto submitted = std::make_shared<Submitted>();
        submitted->name = parts.at(0);
        submitted->source = parts.at(1);
        PasswordCheckThrottle::Check check;
        check.connectionKey = nameAtSource;
        check.account = accountOf(submitted->name);
        check.source = submitted->source;
        check.isKnown = isKnown;
        check.connection = submitted->connection.get();
        check.hasConnection = true;
        Submitted* raw = submitted.get();
        check.start = [this, raw](qint64 startedAtMs) {
            raw->isStarted = true;
            raw->startedAtMs = startedAtMs;
            m_started << raw->name + QLatin1Char('@') + raw->source;
        };
        check.skip = [raw](Skip skip) { raw->skips << skip; };
        m_submitted.insert(nameAtSource, submitted);
        return m_throttle.submit(check);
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

    // Submitted, started at once and finished with the outcome.
    void run(const QString& nameAtSource, Outcome outcome)
    {
        ASSERT_EQ(submit(nameAtSource), Admission::Admitted) << nameAtSource.toStdString();
        finish(nameAtSource, outcome);
    }

    Submitted* submitted(const QString& nameAtSource) { return m_submitted.value(nameAtSource).get(); }
    bool isStarted(const QString& nameAtSource) { return submitted(nameAtSource)->isStarted; }

    QStringList m_started;
    QHash<QString, std::shared_ptr<Submitted>> m_submitted;
};

}  // namespace

// A check during the delay waits for it and is checked then: the right password is never
// answered as a wrong one. Past the wait bound it is answered as overload at once.
TEST_F(PasswordCheckQueueTest, ACheckDuringTheDelayWaitsForItUntilTheDelayOutgrowsTheWaitBound)
{
    test_support::LogCapture capture;
    setLimits(3);
    for (int i = 0; i < 5; ++i)
        run(QStringLiteral("alice%1@A").arg(i), Outcome::Invalid);
    const struct
    {
        qint64 delayMs;
        bool waits;
    } steps[] = {{1 * Second, true},    {2 * Second, true},    {4 * Second, true},
                 {8 * Second, true},    {16 * Second, true},   {32 * Second, false},
                 {64 * Second, false},  {128 * Second, false}, {256 * Second, false},
                 {5 * Minute, false}};
    int n = 5;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.delayMs);
        ASSERT_EQ(delayLeft(QStringLiteral("alice"), QStringLiteral("A")), step.delayMs);
        const QString name = QStringLiteral("alice%1@A").arg(n++);
        if (step.waits) {
            ASSERT_EQ(submit(name), Admission::Admitted);
            m_nowMs += step.delayMs - 1;
            processEventsFor(SweepsMs);
            EXPECT_FALSE(isStarted(name));
            m_nowMs += 1;
            ASSERT_TRUE(waitFor([&] { return isStarted(name); }));
        } else {
            // Answered at once, without a wait or a check; after the delay one starts at once.
            const QString refused = QStringLiteral("alice%1@A").arg(n++);
            EXPECT_EQ(submit(refused), Admission::Delayed);
            EXPECT_FALSE(isStarted(refused));
            m_nowMs += step.delayMs;
            ASSERT_EQ(submit(name), Admission::Admitted);
            ASSERT_TRUE(isStarted(name));
        }
        // It fails again.
        finish(name, Outcome::Invalid);
    }
    // One line per delay step, naming the account and the source.
    const QStringList lines = capture.messages(QtWarningMsg);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(), "Logins of \"alice\" from A are held back for 1000 ms after 5 failed checks");
    EXPECT_EQ(lines.last(), "Logins of \"alice\" from A are held back for 300000 ms after 5 failed checks");
    for (const auto& s : std::as_const(m_submitted))
        EXPECT_TRUE(s->skips.isEmpty()) << s->name.toStdString();
}

// After a delay its account's checks from the source go one at a time, each after the outcome
// of the one before, until a success clears the record.
TEST_F(PasswordCheckQueueTest, HeldChecksGoOneAtATimeAfterTheDelayAndASuccessReleasesTheRest)
{
    setLimits(3);
    for (int i = 0; i < 5; ++i)
        run(QStringLiteral("alice%1@A").arg(i), Outcome::Invalid);
    for (const char* name : {"alice5@A", "alice6@A", "alice7@A"})
        ASSERT_EQ(submit(QString::fromLatin1(name)), Admission::Admitted);
    // Other accounts of the source and the account from another source are not slowed.
    ASSERT_EQ(submit(QStringLiteral("bob1@A")), Admission::Admitted);
    ASSERT_EQ(submit(QStringLiteral("alice1@B")), Admission::Admitted);
    EXPECT_EQ(m_started, (QStringList{QStringLiteral("alice0@A"), QStringLiteral("alice1@A"), QStringLiteral("alice2@A"),
                                      QStringLiteral("alice3@A"), QStringLiteral("alice4@A"), QStringLiteral("bob1@A"),
                                      QStringLiteral("alice1@B")}));
    finish(QStringLiteral("bob1@A"));
    finish(QStringLiteral("alice1@B"));

    m_nowMs += Second;
    ASSERT_TRUE(waitFor([&] { return isStarted(QStringLiteral("alice5@A")); }));
    processEventsFor(SweepsMs);
    EXPECT_FALSE(isStarted(QStringLiteral("alice6@A")));
    // It fails: two seconds more for the other two, which wait on.
    finish(QStringLiteral("alice5@A"), Outcome::Invalid);
    EXPECT_EQ(delayLeft(QStringLiteral("alice"), QStringLiteral("A")), 2 * Second);
    m_nowMs += 2 * Second;
    ASSERT_TRUE(waitFor([&] { return isStarted(QStringLiteral("alice6@A")); }));
    EXPECT_FALSE(isStarted(QStringLiteral("alice7@A")));
    // A success: the last goes on at once, and a new one starts at once too.
    finish(QStringLiteral("alice6@A"), Outcome::Valid);
    EXPECT_TRUE(isStarted(QStringLiteral("alice7@A")));
    ASSERT_EQ(submit(QStringLiteral("alice8@A")), Admission::Admitted);
    EXPECT_TRUE(isStarted(QStringLiteral("alice8@A")));
    finish(QStringLiteral("alice7@A"), Outcome::Valid);
    finish(QStringLiteral("alice8@A"), Outcome::Valid);
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);
    for (const auto& s : std::as_const(m_submitted))
        EXPECT_TRUE(s->skips.isEmpty()) << s->name.toStdString();
}

// A held check that could not wait until a delay runs out is answered as overload then, and
// neither it nor a check refused for the delay steps the backoff.
TEST_F(PasswordCheckQueueTest, AHeldCheckThatCannotOutwaitTheDelayIsAnsweredAsOverloadWithoutAStep)
{
    test_support::LogCapture capture;
    setLimits(3, 20000, 20 * Second);
    for (int i = 0; i < 5; ++i)
        run(QStringLiteral("alice%1@A").arg(i), Outcome::Invalid);
    ASSERT_EQ(submit(QStringLiteral("alice5@A")), Admission::Admitted);
    m_nowMs += 15 * Second;
    ASSERT_EQ(submit(QStringLiteral("alice6@A")), Admission::Admitted);
    m_nowMs += 5 * Second;
    ASSERT_TRUE(waitFor([&] { return isStarted(QStringLiteral("alice5@A")); }));
    // It fails: 40 s, beyond the wait of the one held behind it.
    finish(QStringLiteral("alice5@A"), Outcome::Invalid);
    EXPECT_EQ(submitted(QStringLiteral("alice6@A"))->skips, QList<Skip>{Skip::Delayed});
    EXPECT_FALSE(isStarted(QStringLiteral("alice6@A")));
    for (int i = 7; i < 12; ++i)
        EXPECT_EQ(submit(QStringLiteral("alice%1@A").arg(i)), Admission::Delayed) << i;
    EXPECT_EQ(delayLeft(QStringLiteral("alice"), QStringLiteral("A")), 40 * Second);
    // 30 s before its end, a check waits for it again.
    m_nowMs += 10 * Second + 1;
    ASSERT_EQ(submit(QStringLiteral("alice12@A")), Admission::Admitted);
    m_nowMs += 30 * Second - 1;
    ASSERT_TRUE(waitFor([&] { return isStarted(QStringLiteral("alice12@A")); }));
    finish(QStringLiteral("alice12@A"), Outcome::Invalid);
    EXPECT_EQ(delayLeft(QStringLiteral("alice"), QStringLiteral("A")), 80 * Second);
    EXPECT_EQ(capture.messages(QtWarningMsg).size(), 3);
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);
}

TEST_F(PasswordCheckThrottleTest, FailuresOlderThanTheWindowDoNotCountAndTheDelayStartsAgain)
{
    // Four failures, then the fifth after fifteen minutes: no delay.
    for (int i = 0; i < 4; ++i)
        fail();
    m_nowMs += 15 * Minute;
    EXPECT_EQ(fail(), Admission::Admitted);
    EXPECT_EQ(fail(), Admission::Admitted);
    EXPECT_EQ(delayLeft(), 0);

    // Delayed after five failures within the window and grown to two seconds; quiet for the
    // window, the next delay is one second again.
    for (int i = 0; i < 3; ++i)
        fail();
    ASSERT_EQ(delayLeft(), Second);
    m_nowMs += Second;
    ASSERT_EQ(fail(), Admission::Admitted);
    ASSERT_EQ(delayLeft(), 2 * Second);
    m_nowMs += 15 * Minute;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(fail(), Admission::Admitted) << i;
    EXPECT_EQ(delayLeft(), Second);
    // Other sources and other accounts of the source are not slowed; a success clears the record.
    EXPECT_EQ(fail(QStringLiteral("alice"), QStringLiteral("10.0.0.2")), Admission::Admitted);
    EXPECT_EQ(check(QStringLiteral("bob"), QStringLiteral("10.0.0.1"), Outcome::Valid), Admission::Admitted);
    m_nowMs += Second;
    EXPECT_EQ(check(QStringLiteral("alice"), QStringLiteral("10.0.0.1"), Outcome::Valid), Admission::Admitted);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fail(), Admission::Admitted) << i;
    EXPECT_EQ(delayLeft(), 0);
    EXPECT_EQ(fail(), Admission::Admitted);
    EXPECT_EQ(delayLeft(), Second);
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

// A source's checks wait however many they are; only when all places are taken does a new check
// push out the newest of the source with the most waiting, or is refused when that is its own.
TEST_F(PasswordCheckQueueTest, AFullQueuePushesOutTheNewestCheckOfTheBusiestSource)
{
    test_support::LogCapture log;
    setLimits(1, 1000);
    ASSERT_EQ(submit(QStringLiteral("r1@A")), Admission::Admitted);
    for (int i = 1; i <= 996; ++i)
        ASSERT_EQ(submit(QStringLiteral("w%1@A").arg(i)), Admission::Admitted) << i;
    for (const QString& check : {QStringLiteral("v1@B"), QStringLiteral("v2@B"), QStringLiteral("u1@C"),
                                 QStringLiteral("u2@C")})
        ASSERT_EQ(submit(check), Admission::Admitted);
    ASSERT_EQ(m_throttle.waitingCheckCount(), 1000);
    EXPECT_EQ(submit(QStringLiteral("w997@A")), Admission::Overloaded);
    EXPECT_EQ(log.messages(QtWarningMsg), QStringList{QStringLiteral("Password check refused: 1000 checks wait already")});

    // Others push out A's newest, one each; the pushed out are answered.
    for (const QString& check : {QStringLiteral("v3@B"), QStringLiteral("t1@D")})
        EXPECT_EQ(submit(check), Admission::Admitted);
    EXPECT_EQ(submitted(QStringLiteral("w996@A"))->skips, QList<Skip>{Skip::PushedOut});
    EXPECT_EQ(submitted(QStringLiteral("w995@A"))->skips, QList<Skip>{Skip::PushedOut});
    EXPECT_TRUE(submitted(QStringLiteral("w994@A"))->skips.isEmpty());
    EXPECT_EQ(m_throttle.waitingCheckCount(), 1000);

    // Every source is served in turn, A's in their order.
    finish(QStringLiteral("r1@A"));
    for (const char* next : {"w1@A", "v1@B", "u1@C", "t1@D", "w2@A", "v2@B", "u2@C", "w3@A", "v3@B", "w4@A", "w5@A"}) {
        ASSERT_EQ(m_started.last(), QString::fromLatin1(next));
        finish(m_started.last());
    }
    EXPECT_EQ(m_throttle.waitingCheckCount(), 988);
}

// Known accounts' checks are served first, in turns by source; a known check takes a stranger's
// place when all are taken, a stranger's never a known one's.
TEST_F(PasswordCheckQueueTest, KnownChecksAreServedFirstInTurnsBySource)
{
    setLimits(1, 4);
    ASSERT_EQ(submit(QStringLiteral("r1@A")), Admission::Admitted);
    for (const QString& check : {QStringLiteral("s1@B"), QStringLiteral("s2@B")})
        ASSERT_EQ(submit(check), Admission::Admitted);
    for (const QString& check : {QStringLiteral("k1@K"), QStringLiteral("j1@J")})
        ASSERT_EQ(submit(check, true), Admission::Admitted);
    EXPECT_EQ(submit(QStringLiteral("k2@K"), true), Admission::Admitted);
    EXPECT_EQ(submitted(QStringLiteral("s2@B"))->skips, QList<Skip>{Skip::PushedOut});
    EXPECT_EQ(submit(QStringLiteral("x1@E")), Admission::Overloaded);
    EXPECT_EQ(submit(QStringLiteral("k3@K"), true), Admission::Admitted);
    EXPECT_EQ(submitted(QStringLiteral("s1@B"))->skips, QList<Skip>{Skip::PushedOut});
    // Only known ones wait: a stranger's check is refused, and so is a known one of the busiest source.
    EXPECT_EQ(submit(QStringLiteral("x2@E")), Admission::Overloaded);
    EXPECT_EQ(submit(QStringLiteral("k4@K"), true), Admission::Overloaded);

    finish(QStringLiteral("r1@A"));
    for (const char* next : {"k1@K", "j1@J", "k2@K", "k3@K"}) {
        ASSERT_EQ(m_started.last(), QString::fromLatin1(next));
        finish(m_started.last());
    }
    EXPECT_EQ(m_throttle.pendingCheckCount(), 0);

    // Strangers' checks from many sources delay a known one by the checks running only.
    setLimits(2);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(submit(QStringLiteral("f%1@F%1").arg(i)), Admission::Admitted);
    ASSERT_EQ(submit(QStringLiteral("k5@K"), true), Admission::Admitted);
    ASSERT_EQ(m_started.size(), 5 + 2);
    finish(QStringLiteral("f0@F0"));
    EXPECT_EQ(m_started.last(), QStringLiteral("k5@K"));
}

// An account known from its address cannot shut the strangers out: while they wait, known checks
// take all slots but one.
TEST_F(PasswordCheckQueueTest, WhileStrangersWaitKnownChecksTakeAllSlotsButOne)
{
    setLimits(3);
    for (const QString& check : {QStringLiteral("k0@K"), QStringLiteral("k1@K"), QStringLiteral("k2@K")})
        ASSERT_EQ(submit(check, true), Admission::Admitted);
    for (const QString& check : {QStringLiteral("s1@S"), QStringLiteral("s2@S")})
        ASSERT_EQ(submit(check), Admission::Admitted);
    for (const QString& check : {QStringLiteral("k3@K"), QStringLiteral("k4@K")})
        ASSERT_EQ(submit(check, true), Admission::Admitted);
    ASSERT_EQ(m_started.size(), 3);
    for (const char* done : {"k0@K", "k1@K", "s1@S", "k2@K"})
        finish(QString::fromLatin1(done));
    EXPECT_EQ(m_started.mid(3), (QStringList{QStringLiteral("s1@S"), QStringLiteral("k3@K"), QStringLiteral("s2@S"),
                                             QStringLiteral("k4@K")}));
}

// What waits may end without a start: it waited too long, or its connection went. The
// connection's next check goes on.
TEST_F(PasswordCheckQueueTest, AWaitingCheckIsSkippedWhenItWaitedTooLongOrItsConnectionWent)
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

    // Five failures of "fail" from A while another check of that account from A waits: it waits
    // for the delay and is checked then.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(submit(QStringLiteral("fail%1@A").arg(i)), Admission::Admitted);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(m_started.last(), QStringLiteral("fail%1@A").arg(i));
        finish(m_started.last(), Outcome::Invalid);
    }
    EXPECT_FALSE(isStarted(QStringLiteral("fail5@A")));
    m_nowMs += Second;
    ASSERT_TRUE(waitFor([&] { return isStarted(QStringLiteral("fail5@A")); }));
    EXPECT_TRUE(submitted(QStringLiteral("fail5@A"))->skips.isEmpty());
    finish(QStringLiteral("fail5@A"), Outcome::Valid);
    EXPECT_FALSE(isStarted(QStringLiteral("gone1@B")));
    EXPECT_FALSE(isStarted(QStringLiteral("late1@C")));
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
    EXPECT_EQ(delayLeft(QStringLiteral("guess"), QStringLiteral("A")), delaySetMs + Second - m_nowMs);
    // While the last guess runs, a further one waits for its outcome.
    m_nowMs = delaySetMs + Second;
    ASSERT_EQ(submit(QStringLiteral("guess16@A")), Admission::Admitted);
    EXPECT_FALSE(isStarted(QStringLiteral("guess16@A")));
    finish(QStringLiteral("guess15@A"), Outcome::Invalid);
    EXPECT_EQ(delayLeft(QStringLiteral("guess"), QStringLiteral("A")), 0);
    // One check is let through and fails: two seconds.
    ASSERT_TRUE(isStarted(QStringLiteral("guess16@A")));
    finish(QStringLiteral("guess16@A"), Outcome::Invalid);
    EXPECT_EQ(delayLeft(QStringLiteral("guess"), QStringLiteral("A")), 2 * Second);
    m_nowMs += 2 * Second;
    run(QStringLiteral("guess17@A"), Outcome::Invalid);
    EXPECT_EQ(delayLeft(QStringLiteral("guess"), QStringLiteral("A")), 4 * Second);
    const QStringList lines = log.messages(QtWarningMsg);
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines.at(i).contains(QStringLiteral(" for %1 ms after 5 failed checks").arg(1000 << i)))
            << lines.at(i).toStdString();
}
