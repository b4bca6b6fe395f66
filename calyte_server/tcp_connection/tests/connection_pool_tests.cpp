/*
 * Runs the connection pool over loopback clients and checks its bookkeeping: binding to a session,
 * the two indexes, the order in which connections end, sends to many, and output held back by the
 * CommitGate. Connections come from the fixture's connectClient(); the tests then call them on the
 * main thread and turn the event loop with waitFor() or processEventsFor(), because the other side
 * answers through events. The gate is global to the process, so a test that opens a transaction
 * also commits or loses it. The last test needs no connection and ends by shutting the global
 * socket threads down.
 */
#include "CommitGate.h"
#include "HandshakeRequest.h"
#include "LogCapture.h"
#include "ServerErrorEvent.h"
#include "TcpConnectionFixture.h"
#include "TcpSocketWorkerThread.h"
#include "TcpSocketWorkerThreadPool.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <functional>
#include <random>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::ServerErrorEvent;
using tcp_connection_impl::TcpSocketWorkerThreadPool;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::waitFor;

using ConnectionPoolTest = TcpConnectionFixture;

namespace {

// Runs a callback before each queued call that the watched object receives.
class PassCounter : public QObject
{
public:
    // The callback runs inside the filter, so whatever it captures by reference must live for as
    // long as the filter is installed.
    explicit PassCounter(std::function<void()> beforeCall) : m_beforeCall(std::move(beforeCall)) {}

protected:
    // Queued slots and queued invokeMethod() calls arrive as MetaCall events. Deferred deletions
    // have an event type of their own and do not trigger the callback.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            m_beforeCall();
        // The base class answers false, so the watched object still gets the call after the
        // callback has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_beforeCall;
};

}  // namespace

// Of four attempts to bind, just the first valid one may change the connection, the pool's index
// and the signal count.
TEST_F(ConnectionPoolTest, BindingRefusesAnEmptyIdTheSameIdAgainAndAnotherId)
{
    TcpConnection* connection = nullptr;
    connectClient(&connection);
    // Adds 1 for the expected connection and 100 for another one, so a final sum of 1 proves both
    // a single signal and its argument.
    int poolSignals = 0;
    QObject::connect(m_pool.get(), &TcpConnectionPool::userSessionIdSet, m_pool.get(),
                     [&](TcpConnection* bound) { poolSignals += bound == connection ? 1 : 100; });
    LogCapture log;

    // The refused empty id leaves the connection unbound, which is why "session-a" can still be
    // set below.
    connection->setUserSessionId(QByteArray());
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("The userSessionId is empty.")));
    EXPECT_TRUE(connection->userSessionId().isEmpty());

    // The repeated value and the changed value are told apart by their log lines, and neither
    // emits the signal again.
    connection->setUserSessionId("session-a");
    connection->setUserSessionId("session-a");
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("The userSessionId is already set to this value.")));
    connection->setUserSessionId("session-b");
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Attempt to change an already set m_userSessionId.")));

    EXPECT_EQ(poolSignals, 1);
    EXPECT_EQ(connection->userSessionId(), QByteArray("session-a"));
    // The index is checked apart from the connection's own field: a refused id must not leave an
    // entry under "session-b" either.
    EXPECT_EQ(m_pool->connectionsByUserSessionId("session-a"), TcpConnectionList({connection}));
    EXPECT_TRUE(m_pool->connectionsByUserSessionId("session-b").isEmpty());
}

TEST_F(ConnectionPoolTest, ConnectionsOfASessionComeLatestBoundFirstAndLeaveTheIndexesInOrder)
{
    TcpConnection* first = nullptr;
    TcpConnection* second = nullptr;
    CalyteTestClient* firstClient = connectClient(&first);
    connectClient(&second);
    // The order of these two calls decides the result: second is bound last and therefore comes
    // first in the list.
    first->setUserSessionId("session");
    second->setUserSessionId("session");
    EXPECT_EQ(m_pool->connectionsByUserSessionId("session"), TcpConnectionList({second, first}));
    EXPECT_EQ(m_pool->connectionCount(), 2);

    // Copied now, because the connection no longer exists when the lookups after its destruction
    // use the id.
    const QByteArray firstId = first->connectionId();
    TcpConnectionList duringAboutToBeDestroyed;
    TcpConnection* foundDuringAboutToBeDestroyed = nullptr;
    // Starts as a non-null pointer, so that null can only mean that the connectionDestroyed slot
    // has run. The wait below relies on this.
    TcpConnection* foundAfterDestroyed = first;
    TcpConnectionList afterDestroyed;
    // While the end is being announced both indexes must still hold the connection, so that a slot
    // can look up what is about to go.
    QObject::connect(m_pool.get(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, m_pool.get(),
                     [&](TcpConnection* ending) {
                         EXPECT_EQ(ending->connectionId(), firstId);
                         foundDuringAboutToBeDestroyed = m_pool->findConnectionByConnectionId(firstId);
                         duringAboutToBeDestroyed = m_pool->connectionsByUserSessionId("session");
                     });
    // By this signal the connection must have left both indexes, while the other connection of the
    // session stays.
    QObject::connect(m_pool.get(), &TcpConnectionPool::connectionDestroyed, m_pool.get(), [&] {
        foundAfterDestroyed = m_pool->findConnectionByConnectionId(firstId);
        afterDestroyed = m_pool->connectionsByUserSessionId("session");
    });

    // Capturing starts before the disconnect so that the line logged at the end of the connection
    // cannot be missed.
    LogCapture log;
    firstClient->socket()->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return foundAfterDestroyed == nullptr; }, WaitMs));
    // The object is gone by now: first is compared as an address and must not be dereferenced.
    EXPECT_EQ(foundDuringAboutToBeDestroyed, first);
    EXPECT_EQ(duringAboutToBeDestroyed, TcpConnectionList({second, first}));
    EXPECT_EQ(afterDestroyed, TcpConnectionList({second}));
    EXPECT_EQ(m_pool->connectionCount(), 1);
    // The worker goes in its own thread and reports what it exchanged.
    EXPECT_TRUE(waitFor([&] { return log.contains(QtDebugMsg, QStringLiteral("Destroyed;")); }, WaitMs));
    // The test sends nothing to this client, hence exactly 0B sent, while its first frame makes
    // the received count a number. The anchors make the whole line match, not a part of it.
    const QRegularExpression statistics(
        QStringLiteral("^Destroyed; Peer: 127\\.0\\.0\\.1, Uptime: \\S+, Sent: 0B, Received: [0-9.]+B$"));
    EXPECT_EQ(log.messages(QtDebugMsg).filter(statistics).size(), 1) << log.messages().join('\n').toStdString();
}

TEST_F(ConnectionPoolTest, ConnectionsWhosePeerWentEndInTheOrderReportedAFewOnEachPass)
{
    // Even without the connection deleted early, 2 * EndsPerPass + 8 remain, which is at least 8
    // more than two full passes can end. So three passes or more are needed.
    constexpr int Count = 2 * TcpConnectionPool::EndsPerPass + 9;
    for (int i = 0; i < Count; ++i)
        connectClient();
    ASSERT_EQ(m_created.size(), Count);
    // Shuffled so that ending them in the order of creation would fail the comparison. The fixed
    // seed gives repeated runs the same order.
    QList<TcpConnection*> reported = m_created;
    std::shuffle(reported.begin(), reported.end(), std::mt19937(74));
    QList<TcpConnection*> ended;
    QObject::connect(m_pool.get(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, m_pool.get(),
                     [&](TcpConnection* connection) { ended.append(connection); });

    // All reports met in one pass, as after a stall of the main thread; one of them twice, and
    // one connection deleted before its turn, as its session's end deletes it.
    for (TcpConnection* connection : reported)
        emit connection->disconnectedFromHost(connection);
    // The second report must neither end the connection twice nor move it from the place its first
    // report gave it.
    emit reported[7]->disconnectedFromHost(reported[7]);
    // A direct delete takes effect at once, ahead of those that wait for a pass. The expected
    // order therefore moves this connection from index 5 to the front.
    TcpConnection* deletedEarly = reported.takeAt(5);
    delete deletedEarly;
    reported.prepend(deletedEarly);

    // How many ended in each pass of the pool, where any did. A pass's deletions are delivered
    // before the next pass starts, as they would be on a loop at one level: a slow loop that puts
    // two passes between the test's own turns then still counts each pass apart.
    QList<int> endedPerPass;
    // Starts at 0 although the connection deleted early is already in the list, so the first count
    // includes that one.
    qsizetype endedBefore = 0;
    const auto countPass = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Calls to the pool that ended nothing add no entry, so the list holds only passes that
        // did some work.
        if (ended.size() != endedBefore)
            endedPerPass.append(int(ended.size() - endedBefore));
        endedBefore = ended.size();
    };
    PassCounter passes(countPass);
    // The filter sees a call before the pool does, so what one pass ended is counted when the next
    // call arrives.
    m_pool->installEventFilter(&passes);
    const bool allEnded = waitFor([&] { return m_pool->connectionCount() == 0; }, WaitMs);
    m_pool->removeEventFilter(&passes);
    // No further call may follow the last pass, so its connections are counted here by hand.
    countPass();
    ASSERT_TRUE(allEnded);
    // Both lists hold addresses of deleted objects; the comparison never follows them.
    EXPECT_EQ(ended, reported);
    EXPECT_GE(endedPerPass.size(), 3);
    for (int count : endedPerPass)
        EXPECT_LE(count, TcpConnectionPool::EndsPerPass);
    // Leaving the pool is not enough: the sockets themselves must be closed, which the clients
    // notice as a disconnect.
    for (const auto& client : m_clients)
        EXPECT_TRUE(client->waitForDisconnected());
}

TEST_F(ConnectionPoolTest, ConnectionDeletedOnTheMainThreadClosesItsSocket)
{
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    connection->setUserSessionId("session");
    int destroyedSignals = 0;
    QObject::connect(m_pool.get(), &TcpConnectionPool::connectionDestroyed, m_pool.get(), [&] { ++destroyedSignals; });
    // The signal and the index changes happen inside the delete, so the checks that follow need no
    // turn of the event loop.
    delete connection;
    EXPECT_EQ(destroyedSignals, 1);
    EXPECT_TRUE(m_pool->connectionsByUserSessionId("session").isEmpty());
    EXPECT_EQ(m_pool->connectionCount(), 0);
    // Unlike the pool's bookkeeping, the closing of the socket reaches the client through events
    // and has to be waited for.
    EXPECT_TRUE(client->waitForDisconnected());
}

TEST_F(ConnectionPoolTest, ListSkipsNullsAndDuplicatesAndSendToAllOnlyReachesHandshakenConnections)
{
    TcpConnection* handshaken = nullptr;
    TcpConnection* fresh = nullptr;
    CalyteTestClient* handshakenClient = connectClient(&handshaken);
    CalyteTestClient* freshClient = connectClient(&fresh);
    // Setting the version is what makes this connection count as handshaken. The other keeps the
    // -1 it was made with.
    handshaken->setClientProtocolVersion(21);
    handshaken->setUserSessionId("session");

    LogCapture log;
    // The null and the repeated entry stand between and after valid ones, so skipping them must
    // not cut the walk short.
    const TcpConnectionList list = {handshaken, nullptr, fresh, handshaken};
    // The range 0 to 32767 contains 21 but not -1, so it picks the handshaken connection, and just
    // once despite its two entries.
    EXPECT_EQ(list.allByClientProtocolVersionRange(0, 32767), TcpConnectionList({handshaken}));
    // The range -1 to 20 picks the connection without a version and leaves out 21.
    EXPECT_EQ(list.allByClientProtocolVersionRange(-1, 20), TcpConnectionList({fresh}));
    // One line for the null entry from each of the two range calls above.
    EXPECT_EQ(log.messages(QtCriticalMsg).count(QStringLiteral("The nullptr encountered while a Connection* expected.")),
              2);
    // Only the first range call logs this: in the second the repeated connection lies outside the
    // range, so its second entry is not reported.
    EXPECT_EQ(log.messages(QtCriticalMsg).count(QStringLiteral("Duplicate connection encountered. Ignored.")), 1);

    log.clear();
    // The connection without a handshake is skipped here, yet the direct send on the next line
    // still reaches it.
    list.sendToAll(ServerErrorEvent(QStringLiteral("to all")));
    fresh->sendToClient(ServerErrorEvent(QStringLiteral("direct")));
    const auto received = handshakenClient->waitFor<ServerErrorEvent>();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->explanation(), QStringLiteral("to all"));
    const auto direct = freshClient->waitFor<ServerErrorEvent>();
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->explanation(), QStringLiteral("direct"));
    // Gives a wrong extra message time to arrive, such as a second copy for the repeated entry,
    // before the counts are checked.
    processEventsFor(100);
    EXPECT_EQ(handshakenClient->messages().size(), 1);
    EXPECT_EQ(freshClient->messages().size(), 1);

    TcpConnectionList edited = list;
    // An id that matches nobody still drops the null entry, while the duplicate stays.
    edited.removeAllByUserSessionId("nobody");
    EXPECT_EQ(edited, TcpConnectionList({handshaken, fresh, handshaken}));
    // An empty id matches the connections that were never bound, here fresh.
    edited.removeAllByUserSessionId(QByteArray());
    EXPECT_EQ(edited, TcpConnectionList({handshaken, handshaken}));
    edited.removeAllByUserSessionId("session");
    EXPECT_TRUE(edited.isEmpty());
}

// While a writing transaction is open, what a connection sends waits, in its order; after the
// commit it goes out, and when the transaction is lost the client gets none of it: the
// connection ends.
TEST_F(ConnectionPoolTest, OutputWaitsForTheCommitAndALostTransactionEndsTheConnection)
{
    // The same connection goes through both outcomes, so the lost transaction is tried on one that
    // has already sent committed output.
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    CommitGate* gate = CommitGate::global();
    gate->transactionOpened();
    connection->sendToClient(ServerErrorEvent(QStringLiteral("first")));
    // The send by reference and the send of a heap object must end up in one queue, or their order
    // could change at the commit.
    connection->sendToClientWithDeletion(new ServerErrorEvent(QStringLiteral("second")));
    // Without this pause an empty message list would prove nothing, as a message sent too early
    // might still be on its way.
    processEventsFor(100);
    EXPECT_TRUE(client->messages().isEmpty());
    gate->transactionCommitted();
    ASSERT_TRUE(waitFor([&] { return client->messages().size() == 2; }, WaitMs));
    EXPECT_EQ(client->messages().at(0).staticCast<ServerErrorEvent>()->explanation(), QStringLiteral("first"));
    EXPECT_EQ(client->messages().at(1).staticCast<ServerErrorEvent>()->explanation(), QStringLiteral("second"));

    gate->transactionOpened();
    connection->sendToClient(ServerErrorEvent(QStringLiteral("not stored")));
    LogCapture log;
    gate->transactionLost();
    EXPECT_TRUE(client->waitForDisconnected(WaitMs));
    // Still the two messages of the committed transaction; the third never arrived, even though
    // the connection was closed.
    EXPECT_EQ(client->messages().size(), 2);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Answers of a lost transaction withheld: 1")));
}

// A message to many goes to every worker at once, yet each connection gets it in its place among
// what it is sent alone, in the form its client accepts; the CommitGate holds it like any answer.
TEST_F(ConnectionPoolTest, AMessageToManyKeepsEachConnectionsOrderAndFormAndWaitsForTheCommit)
{
    // Connects with a handshake as the first frame, which tells the worker whether the client
    // accepts compression. The version is set by hand because sendToAll() skips connections
    // without one.
    const auto handshaken = [&](bool acceptsCompression, TcpConnection** connection) {
        const int before = int(m_received.size());
        CalyteTestClient* client = connectClient(
            connection, CalyteTestClient::frame(HandshakeRequest(1, 21, HostPort(),
                                                                 CalyteTestClient::supportedTypes(acceptsCompression))));
        EXPECT_TRUE(waitForReceived(before + 1));
        if (*connection != nullptr)
            (*connection)->setClientProtocolVersion(21);
        return client;
    };
    TcpConnection* compressing = nullptr;
    TcpConnection* plain = nullptr;
    CalyteTestClient* compressingClient = handshaken(true, &compressing);
    CalyteTestClient* plainClient = handshaken(false, &plain);
    ASSERT_NE(compressing, nullptr);
    ASSERT_NE(plain, nullptr);
    const TcpConnectionList both = {compressing, plain};
    // 2000 equal characters shrink well, so the compressed and the plain payload differ and show
    // which form was sent.
    const ServerErrorEvent large(QString(2000, QLatin1Char('x')));
    // Eight characters are enough to tell the texts apart; the large one becomes "xxxxxxxx".
    const auto explanations = [](const CalyteTestClient* client) {
        QStringList result;
        for (const auto& message : client->messagesOf<ServerErrorEvent>())
            result.append(message->explanation().left(8));
        return result;
    };

    // The shared message is put between two private ones for one client and before a private one
    // for the other, so a separate path for shared messages would show as a wrong order.
    compressing->sendToClient(ServerErrorEvent(QStringLiteral("before")));
    both.sendToAll(large);
    compressing->sendToClient(ServerErrorEvent(QStringLiteral("after")));
    plain->sendToClient(ServerErrorEvent(QStringLiteral("alone")));
    ASSERT_TRUE(waitFor([&] { return compressingClient->messages().size() == 3 && plainClient->messages().size() == 2; },
                        WaitMs));
    EXPECT_EQ(explanations(compressingClient), QStringList({"before", "xxxxxxxx", "after"}));
    EXPECT_EQ(explanations(plainClient), QStringList({"xxxxxxxx", "alone"}));
    // Compares raw payloads, since both forms decode to the same message. The shared one is at
    // index 1 here, after "before", and at index 0 for the plain client.
    EXPECT_EQ(compressingClient->receivedPayloads().at(1), large.toByteArray(true));
    EXPECT_EQ(plainClient->receivedPayloads().at(0), large.toByteArray(false));

    CommitGate* gate = CommitGate::global();
    gate->transactionOpened();
    compressing->sendToClient(ServerErrorEvent(QStringLiteral("answer")));
    both.sendToAll(ServerErrorEvent(QStringLiteral("stored")));
    processEventsFor(100);
    // The counts of the first half, 3 and 2, must not move while the transaction is open.
    EXPECT_EQ(compressingClient->messages().size(), 3);
    EXPECT_EQ(plainClient->messages().size(), 2);
    gate->transactionCommitted();
    // The commit adds two messages for the first client, 3 + 2 = 5, and one for the second, 2 + 1
    // = 3.
    ASSERT_TRUE(waitFor([&] { return compressingClient->messages().size() == 5 && plainClient->messages().size() == 3; },
                        WaitMs));
    EXPECT_EQ(explanations(compressingClient).mid(3), QStringList({"answer", "stored"}));
    EXPECT_EQ(explanations(plainClient).mid(2), QStringList({"stored"}));

    gate->transactionOpened();
    // One message to two connections counts as two withheld answers, which is the 2 in the line
    // expected below.
    both.sendToAll(ServerErrorEvent(QStringLiteral("not stored")));
    LogCapture log;
    gate->transactionLost();
    EXPECT_TRUE(compressingClient->waitForDisconnected(WaitMs));
    EXPECT_TRUE(plainClient->waitForDisconnected(WaitMs));
    EXPECT_EQ(compressingClient->messages().size(), 5);
    EXPECT_EQ(plainClient->messages().size(), 3);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Answers of a lost transaction withheld: 2")));
}

// The last lookup uses 16 bytes of 0xff, as long as a real id but not valid UTF-8, and must find
// nothing.
TEST_F(ConnectionPoolTest, ConnectionIdsAreKeptAsBytes)
{
    TcpConnection* first = nullptr;
    TcpConnection* second = nullptr;
    connectClient(&first);
    connectClient(&second);
    EXPECT_NE(first->connectionId(), second->connectionId());
    EXPECT_EQ(m_pool->findConnectionByConnectionId(first->connectionId()), first);
    EXPECT_EQ(m_pool->findConnectionByConnectionId(second->connectionId()), second);
    // Two ids that decode to the same text as UTF-8 stay apart.
    EXPECT_EQ(m_pool->findConnectionByConnectionId(QByteArray(16, '\xff')), nullptr);
}

TEST(SocketWorkerThreadPoolTest, OneNamedThreadPerHardwareThreadAndUniformPicks)
{
    const TcpSocketWorkerThreadPool* pool = TcpSocketWorkerThreadPool::global();
    // At least one thread is expected, whatever number QThread reports.
    EXPECT_EQ(pool->threadCount(), qMax(1, QThread::idealThreadCount()));
    const QRegularExpression name(QStringLiteral("^TcpSocketWorkerThread-[0-9a-f]+$"));
    for (const auto* thread : pool->threads()) {
        EXPECT_TRUE(name.match(thread->objectName()).hasMatch()) << thread->objectName().toStdString();
        EXPECT_TRUE(thread->isRunning());
    }
    // 200 * count draws give an average of 200 hits for an index. For 16 indexes the standard
    // deviation is about 14, so a fair pick practically never falls to 100.
    for (const int count : {1, 3, 5, 16}) {
        QList<int> hits(count, 0);
        for (int i = 0; i < 200 * count; ++i) {
            // The index must lie in 0 to count - 1; the asserts stop the test before a wrong one
            // is used on the list.
            const int index = TcpSocketWorkerThreadPool::randomIndex(count);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, count);
            ++hits[index];
        }
        for (const int hit : hits)
            EXPECT_GT(hit, 100);
    }
    // Comes last, because the pool and its threads must not be used after it.
    TcpSocketWorkerThreadPool::shutdownGlobal();
}
