/*
 * Checks that output produced while transactions are open waits for the last commit, and is
 * abandoned when the transaction is lost. Each test drives a gate by hand through its opened,
 * committed and lost calls, and the fixture records what was sent and what was abandoned in two
 * lists to compare.
 */
#include "CommitGate.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A fresh gate for each test: the process-wide one is shared by every test of the binary.
class CommitGateTest : public ::testing::Test
{
protected:
    // Sends at once when the gate lets it, else holds it, as the senders do.
    void send(QObject* owner, const QString& text)
    {
        if (!m_gate.isHolding()) {
            m_sent << text;
            return;
        }
        // The first callback runs on release, the second when the transaction is lost.
        m_gate.hold(
            owner, [this, text] { m_sent << text; }, [this, text] { m_abandoned << text; });
    }

    CommitGate m_gate;
    QObject m_a;
    QObject m_b;
    QStringList m_sent;
    QStringList m_abandoned;
};

TEST_F(CommitGateTest, OutputOfAnOpenTransactionLeavesInItsOrderAfterTheLastCommit)
{
    send(&m_a, QStringLiteral("before"));
    m_gate.transactionOpened();
    send(&m_a, QStringLiteral("a1"));
    send(&m_b, QStringLiteral("b1"));
    // A second storage's transaction keeps the gate shut until it commits too.
    m_gate.transactionOpened();
    // One of two transactions is still open, so a2 has to queue behind a1 and b1.
    m_gate.transactionCommitted();
    send(&m_a, QStringLiteral("a2"));
    EXPECT_EQ(m_sent, QStringList{QStringLiteral("before")});
    m_gate.transactionCommitted();
    EXPECT_EQ(m_sent, (QStringList{QStringLiteral("before"), QStringLiteral("a1"), QStringLiteral("b1"),
                                   QStringLiteral("a2")}));
    EXPECT_FALSE(m_gate.isHolding());
    send(&m_b, QStringLiteral("after"));
    EXPECT_EQ(m_sent.last(), QStringLiteral("after"));
    EXPECT_TRUE(m_abandoned.isEmpty());
}

TEST_F(CommitGateTest, ALostTransactionAbandonsWhatItHeldAndDropsOutputOfGoneOwners)
{
    auto gone = std::make_unique<QObject>();
    m_gate.transactionOpened();
    send(&m_a, QStringLiteral("a1"));
    send(gone.get(), QStringLiteral("gone"));
    // The owner dies while its output is held, so neither callback may run and "gone" must appear
    // in neither list.
    gone.reset();
    m_gate.transactionLost();
    EXPECT_TRUE(m_sent.isEmpty());
    EXPECT_EQ(m_abandoned, QStringList{QStringLiteral("a1")});

    // The same on the commit path; the held count of 0 shows that the dropped entry does not
    // linger.
    m_gate.transactionOpened();
    send(&m_b, QStringLiteral("b1"));
    gone = std::make_unique<QObject>();
    send(gone.get(), QStringLiteral("gone"));
    gone.reset();
    m_gate.transactionCommitted();
    EXPECT_EQ(m_sent, QStringList{QStringLiteral("b1")});
    EXPECT_EQ(m_gate.heldCount(), 0);
}

TEST_F(CommitGateTest, AReleaseThatWritesMakesTheRestWaitForThatCommit)
{
    m_gate.transactionOpened();
    // Releasing a1 opens another transaction from inside the callback, so the first commit sends
    // a1 alone and a2 waits for the second.
    m_gate.hold(
        &m_a, [this] { m_sent << QStringLiteral("a1"); m_gate.transactionOpened(); }, nullptr);
    send(&m_a, QStringLiteral("a2"));
    m_gate.transactionCommitted();
    EXPECT_EQ(m_sent, QStringList{QStringLiteral("a1")});
    m_gate.transactionCommitted();
    EXPECT_EQ(m_sent, (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
}

TEST_F(CommitGateTest, NothingIsHeldOffTheMainThread)
{
    m_gate.transactionOpened();
    // Starts as true, so the check below passes only if the thread really stored false.
    bool holding = true;
    std::unique_ptr<QThread> thread(QThread::create([&] { holding = m_gate.isHolding(); }));
    thread->start();
    // The wait must succeed before the flag is read, as it is a plain bool written by the other
    // thread.
    ASSERT_TRUE(thread->wait(5000));
    EXPECT_FALSE(holding);
    // The same gate still holds for the main thread.
    EXPECT_TRUE(m_gate.isHolding());
    m_gate.transactionCommitted();
}

}  // namespace
