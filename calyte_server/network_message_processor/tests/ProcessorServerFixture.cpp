/*
 * Runs a test server whose messages go to a NetworkMessageProcessor, and gives tests clients that
 * can act as a chosen user. The order is SetUp, which stores the test data, then startServer, then
 * connectClient, which needs the running server and its port. Sessions are created directly in the
 * server's pool, so no login request is involved.
 */
#include "ProcessorServerFixture.h"

#include "ProcessorTestData.h"
#include "TcpPingRequest.h"
#include "TcpPingResponse.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using namespace client_server_protocol;
using test_support::CalyteTestClient;

void ProcessorServerFixture::SetUp()
{
    ServerFixture::SetUp();
    processor_test::TestData::store(engine(), storage());
}

void ProcessorServerFixture::startServer(const CalyteServerIntervals& intervals, qint32 mobileTimeoutInSec,
                                          bool isCloudModeEnabled)
{
    createServer(intervals, 1800, mobileTimeoutInSec, isCloudModeEnabled);
    if (!m_server)
        return;
    m_processor = new NetworkMessageProcessor(m_server.get(), m_server.get());
    // Connected before listening, so that no client message can arrive while nothing handles it.
    QObject::connect(m_server.get(), &CalyteServer::networkMessage, m_processor,
                     &NetworkMessageProcessor::onNetworkMessage);
    listen();
}

ProcessorServerFixture::Client ProcessorServerFixture::connectClient(qint64 userId, const ClientType& clientType)
{
    // Counted before connecting, so the wait below can tell the new connection from those of
    // earlier clients.
    const qsizetype before = m_created.size();
    Client result;
    result.client = newClient();
    EXPECT_TRUE(result.client->connectToServer(port()));
    EXPECT_NE(result.client->handshake(), nullptr);
    result.connection = waitForConnection(before);
    // The caller gets a client with a null connection; sessionOf must not be called with it.
    if (!result.connection)
        return result;
    if (userId > 0) {
        const QByteArray sessionId = UserSessionUtil::generateUserSessionId();
        m_server->userSessionPool()->createUserSession(userId, sessionId, clientType, QString(), QString(),
                                                       QByteArray(), false);
        // Set only once the pool holds the session, so that a lookup by this id, as in sessionOf,
        // finds it.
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
    // The ping marks the end of the exchange, so a message that gets no answer needs no timeout to
    // prove it. A response that arrives after the ping's answer is not returned.
    client->send(TcpPingRequest(Request::nextRequestId(), 1000, 0));
    QList<QSharedPointer<NetworkMessage>> received;
    // An empty list therefore also results when the ping itself stays unanswered.
    if (client->waitFor<TcpPingResponse>() == nullptr)
        return received;
    // Skips what the client had received earlier: with 3 old messages, a response at index 3 and
    // the ping's answer at index 4, only index 3 is returned.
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
