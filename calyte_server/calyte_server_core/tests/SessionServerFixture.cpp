#include "SessionServerFixture.h"

#include "FileUtil.h"
#include "TcpConnectionPool.h"
#include "TcpPingRequest.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using test_support::CalyteTestClient;
using test_support::waitFor;

void SessionServerFixture::TearDownTestSuite()
{
    TcpConnectionPool::stopWorkerThreads();
}

void SessionServerFixture::SetUp()
{
    EngineTest::SetUp();
    m_certificatePath = directory() + QStringLiteral("/server.crt");
    m_keyPath = directory() + QStringLiteral("/server.key");
    const SslCertificateChain chain = test_support::TestCertificates::localhost();
    ASSERT_TRUE(FileUtil::writeAll(m_certificatePath, chain.leafCertificate().toPem()));
    ASSERT_TRUE(FileUtil::writeAll(m_keyPath, chain.privateKey().toPem()));
    storeUsers({1, 2, 3});
}

void SessionServerFixture::TearDown()
{
    m_clients.clear();
    m_server.reset();
    // The workers' deletions run in their threads.
    test_support::processEventsFor(50);
    EngineTest::TearDown();
}

void SessionServerFixture::startServer()
{
    m_created.clear();
    m_server = std::make_unique<CalyteServer>(
        CalyteServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), SslArgs(m_certificatePath, m_keyPath, QString()),
                           false, directory() + QStringLiteral("/attachments"), m_webTimeoutInSec,
                           m_mobileTimeoutInSec, m_intervals),
        engine(), nullptr);
    m_server->restartTcpUdpListeners();
    ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                     [this](TcpConnection* connection) { m_created.append(connection); });
    // The restoration runs on the first pass, before any session of the test exists.
    test_support::processEventsFor(20);
}

void SessionServerFixture::restart()
{
    m_clients.clear();
    m_server.reset();
    reopen();
    startServer();
}

UserSessionPool* SessionServerFixture::pool() const
{
    return m_server->userSessionPool();
}

UserSession* SessionServerFixture::createSession(qint64 userId, const ClientType& clientType,
                                                 const QString& clientDeviceToken, const QString& voIpDeviceToken)
{
    return pool()->createUserSession(userId, UserSessionUtil::generateUserSessionId(), clientType, clientDeviceToken,
                                     voIpDeviceToken, QByteArray(), false);
}

SessionServerFixture::Client SessionServerFixture::connectClient()
{
    const qsizetype before = m_created.size();
    m_clients.push_back(std::make_unique<CalyteTestClient>());
    Client result;
    result.client = m_clients.back().get();
    // The listener hands the socket on once it has seen the first bytes.
    const QByteArray ping = CalyteTestClient::frame(client_server_protocol::TcpPingRequest(1, 1000, 0));
    EXPECT_TRUE(result.client->connectToServer(m_server->currentlyListeningHostPort().port(), ping));
    EXPECT_TRUE(waitFor([&] { return m_created.size() > before; }));
    if (m_created.size() > before) {
        result.connection = m_created.last();
        // No handshake handler runs here; the connection is taken as handshaken.
        result.connection->setClientProtocolVersion(21);
    }
    return result;
}

SessionServerFixture::Client SessionServerFixture::bind(UserSession* session)
{
    Client result = connectClient();
    if (result.connection)
        result.connection->setUserSessionId(session->userSessionId());
    return result;
}

QList<client_server_protocol::NetworkMessageType> SessionServerFixture::receivedTypes(const CalyteTestClient* client)
{
    QList<client_server_protocol::NetworkMessageType> types;
    for (const auto& message : client->messages())
        types.append(message->type());
    return types;
}
