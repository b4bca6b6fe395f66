/*
 * Runs a listener and a connection pool inside the test process and connects real clients to them
 * over loopback. The pool is made on first demand and wired to the listener; its signals fill
 * m_created and m_received, which the waiting helpers and the tests then read. The listener and
 * pool last for one test, the socket threads for the whole suite.
 */
#include "TcpConnectionFixture.h"

#include "TcpPingRequest.h"
#include "TcpSocketWorkerThreadPool.h"
#include "TestCertificates.h"
#include "TestUtil.h"

using client_server_protocol::NetworkMessage;
using test_support::CalyteTestClient;
using test_support::TestCertificates;
using test_support::waitFor;

void TcpConnectionFixture::TearDownTestSuite()
{
    tcp_connection_impl::TcpSocketWorkerThreadPool::shutdownGlobal();
}

void TcpConnectionFixture::SetUp()
{
    // Port 0 lets the system choose a free port, which connectClient() asks the listener for.
    m_listener = std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), 0), TestCertificates::localhost(),
                                               nullptr);
    ASSERT_TRUE(m_listener->isListening());
}

void TcpConnectionFixture::TearDown()
{
    // The listener goes before the pool it hands its connections to.
    m_clients.clear();
    m_listener.reset();
    m_pool.reset();
    // The workers' deletions run in their threads.
    test_support::processEventsFor(50);
}

TcpConnectionPool* TcpConnectionFixture::pool(int readTimeoutMillis)
{
    // Only the first call counts: a time-out given later, or m_inSocketThreads changed later, has
    // no effect. A test that needs its own must call this before connectClient().
    if (m_pool == nullptr) {
        m_pool = std::make_unique<TcpConnectionPool>(nullptr, readTimeoutMillis);
        if (m_inSocketThreads) {
            m_listener->setSocketThreads(TcpConnectionPool::socketThreadPicker());
            m_listener->setHandover(TcpListener::Protocol::DataFrame, m_pool->socketThreadHandover());
        }
        QObject::connect(m_listener.get(), &TcpListener::newDataFrameConnection, m_pool.get(),
                         &TcpConnectionPool::createConnection);
        QObject::connect(m_pool.get(), &TcpConnectionPool::connectionCreated, m_pool.get(),
                         [this](TcpConnection* connection) { m_created.append(connection); });
        QObject::connect(m_pool.get(), &TcpConnectionPool::networkMessage, m_pool.get(),
                         [this](const NetworkMessage& message, TcpConnection* connection) {
                             // The signal lends the message by reference, so a clone is kept to be
                             // looked at after the slot returns.
                             if (m_recordsMessages)
                                 m_received.append({QSharedPointer<NetworkMessage>(message.clone()), connection});
                         });
    }
    return m_pool.get();
}

CalyteTestClient* TcpConnectionFixture::connectClient(TcpConnection** connection, const QByteArray& bytesWithHandshake)
{
    pool();
    // Taken before connecting, so that the wait ends on this client's connection and not on an
    // earlier one.
    const qsizetype before = m_created.size();
    m_clients.push_back(std::make_unique<CalyteTestClient>());
    CalyteTestClient* client = m_clients.back().get();
    // The listener hands the socket on once it has seen the first bytes of the decrypted stream.
    const QByteArray firstBytes = bytesWithHandshake.isEmpty() ? firstFrame() : bytesWithHandshake;
    const qsizetype receivedBefore = m_received.size();
    EXPECT_TRUE(client->connectToServer(m_listener->serverPort(), firstBytes));
    EXPECT_TRUE(waitFor([&] { return m_created.size() > before; }, WaitMs));
    // The default first frame is one ping, so one more message must arrive, which needs
    // m_recordsMessages on. Bytes given by the caller may hold no whole message and are not waited
    // for.
    if (bytesWithHandshake.isEmpty()) {
        EXPECT_TRUE(waitForReceived(int(receivedBefore) + 1));
    }
    // A failed EXPECT does not end the function, so the caller can get null here.
    if (connection != nullptr)
        *connection = m_created.size() > before ? m_created.last() : nullptr;
    return client;
}

QByteArray TcpConnectionFixture::firstFrame()
{
    return CalyteTestClient::frame(client_server_protocol::TcpPingRequest(1, 1000, 0));
}

bool TcpConnectionFixture::waitForReceived(int count, int timeoutMs)
{
    // The count is the total in m_received, not the number of further messages.
    return waitFor([&] { return m_received.size() >= count; }, timeoutMs);
}

bool TcpConnectionFixture::waitForDestroyed(const QByteArray& id, int timeoutMs)
{
    // Needs pool() called before; an id the pool does not know counts as destroyed at once.
    return waitFor([&] { return m_pool->findConnectionByConnectionId(id) == nullptr; }, timeoutMs);
}
