#include "ProcessorServerFixture.h"

#include "ProcessorTestData.h"
#include "TcpConnectionPool.h"
#include "TcpPingRequest.h"
#include "TcpPingResponse.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using namespace client_server_protocol;
using test_support::CalyteTestClient;
using test_support::waitFor;

void ProcessorServerFixture::TearDownTestSuite()
{
    TcpConnectionPool::stopWorkerThreads();
}

void ProcessorServerFixture::SetUp()
{
    EngineTest::SetUp();
    processor_test::TestData::store(engine(), storage());
}

void ProcessorServerFixture::TearDown()
{
    m_clients.clear();
    m_server.reset();
    // The workers' deletions run in their threads.
    test_support::processEventsFor(50);
    EngineTest::TearDown();
}

void ProcessorServerFixture::startServer(const CalyteServerIntervals& intervals, qint32 mobileTimeoutInSec,
                                          bool isCloudModeEnabled)
{
    const SslArgs sslArgs = test_support::TestCertificates::writeLocalhostFiles(directory());
    ASSERT_FALSE(sslArgs.isNull());
    m_server = std::make_unique<CalyteServer>(
        CalyteServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), sslArgs,
                           isCloudModeEnabled, directory() + QStringLiteral("/attachments"), 1800, mobileTimeoutInSec, intervals),
        engine(), nullptr);
    m_processor = new NetworkMessageProcessor(m_server.get(), m_server.get());
    QObject::connect(m_server.get(), &CalyteServer::networkMessage, m_processor,
                     &NetworkMessageProcessor::onNetworkMessage);
    QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                     [this](TcpConnection* connection) { m_created.append(connection); });
    m_server->restartTcpUdpListeners();
    ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    // The session restoration runs on the first pass.
    test_support::processEventsFor(20);
}

ProcessorServerFixture::Client ProcessorServerFixture::connectClient(qint64 userId, const ClientType& clientType)
{
    const qsizetype before = m_created.size();
    m_clients.push_back(std::make_unique<CalyteTestClient>());
    Client result;
    result.client = m_clients.back().get();
    EXPECT_TRUE(result.client->connectToServer(m_server->currentlyListeningHostPort().port()));
    EXPECT_NE(result.client->handshake(), nullptr);
    EXPECT_TRUE(waitFor([&] { return m_created.size() > before; }));
    if (m_created.size() <= before)
        return result;
    result.connection = m_created.last();
    if (userId > 0) {
        const QByteArray sessionId = UserSessionUtil::generateUserSessionId();
        m_server->userSessionPool()->createUserSession(userId, sessionId, clientType, QString(), QString(),
                                                       QByteArray(), false);
        result.connection->setUserSessionId(sessionId);
    }
    return result;
}

UserSession* ProcessorServerFixture::sessionOf(const Client& client) const
{
    return m_server->userSessionPool()->findUserSessionByUserSessionId(client.connection->userSessionId());
}

QList<QSharedPointer<NetworkMessage>> ProcessorServerFixture::exchange(CalyteTestClient* client,
                                                                       const NetworkMessage& message)
{
    const qsizetype before = client->messages().size();
    client->send(message);
    client->send(TcpPingRequest(Request::nextRequestId(), 1000, 0));
    QList<QSharedPointer<NetworkMessage>> received;
    if (client->waitFor<TcpPingResponse>() == nullptr)
        return received;
    for (qsizetype i = before; i < client->messages().size(); ++i) {
        const QSharedPointer<NetworkMessage>& message = client->messages().at(i);
        if (message->type() == NetworkMessageType::TcpPingResponse)
            break;
        // The events a session sends on its own (its UDP key, its info) are no answers.
        if (message->isResponse() || message->type() == NetworkMessageType::ServerErrorEvent)
            received.append(message);
    }
    return received;
}
