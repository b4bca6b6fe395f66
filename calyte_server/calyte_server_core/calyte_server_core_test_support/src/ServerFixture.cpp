/*
 * Builds a server inside the test process and takes it down again. A test calls createServer, then
 * listen, and only then connects clients to port. The pool's connectionCreated signal fills
 * m_created, from which waitForConnection finds the server's side of a new client.
 */
#include "ServerFixture.h"

#include "TcpConnectionPool.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

namespace test_support {

void ServerFixture::TearDownTestSuite()
{
    TcpConnectionPool::stopWorkerThreads();
}

void ServerFixture::TearDown()
{
    // Clients go first, then the server, and the base class last, because the server works on the
    // engine that the base class provides.
    m_clients.clear();
    m_server.reset();
    // The workers' deletions run in their threads.
    processEventsFor(50);
    EngineTest::TearDown();
}

void ServerFixture::createServer(const CalyteServerIntervals& intervals, qint32 webTimeoutInSec,
                                 qint32 mobileTimeoutInSec, bool isCloudModeEnabled)
{
    // Pointers gathered from an earlier server would dangle.
    m_created.clear();
    const SslArgs sslArgs = TestCertificates::writeLocalhostFiles(directory());
    ASSERT_FALSE(sslArgs.isNull());
    // Port 0 lets the system choose a free port, which port() reports after listen.
    m_server = std::make_unique<CalyteServer>(
        CalyteServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), sslArgs, isCloudModeEnabled,
                           directory() + QStringLiteral("/attachments"), webTimeoutInSec, mobileTimeoutInSec,
                           intervals),
        engine(), nullptr);
    QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                     [this](TcpConnection* connection) { m_created.append(connection); });
}

void ServerFixture::listen()
{
    ASSERT_NE(m_server, nullptr);
    m_server->restartTcpUdpListeners();
    ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    // The session restoration runs on the first pass, before any session of the test exists.
    processEventsFor(20);
}

CalyteTestClient* ServerFixture::newClient()
{
    m_clients.push_back(std::make_unique<CalyteTestClient>());
    return m_clients.back().get();
}

// Take `before` from m_created.size() ahead of connecting: with 1 it waits for a second entry and
// returns the newest.
TcpConnection* ServerFixture::waitForConnection(qsizetype before)
{
    EXPECT_TRUE(waitFor([&] { return m_created.size() > before; }));
    return m_created.size() > before ? m_created.last() : nullptr;
}

quint16 ServerFixture::port() const
{
    return m_server->currentlyListeningHostPort().port();
}

}  // namespace test_support
