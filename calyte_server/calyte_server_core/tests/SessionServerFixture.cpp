/*
 * Runs a server for session tests and supplies sessions and connected clients. The server must be
 * started first, since sessions are created in its pool and clients connect to its port. bind()
 * builds on connectClient(), which pairs a client with its server-side connection, and then ties
 * that connection to a session.
 */
#include "SessionServerFixture.h"

#include "TcpPingRequest.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

using test_support::CalyteTestClient;

void SessionServerFixture::SetUp()
{
    ServerFixture::SetUp();
    storeUsers({1, 2, 3});
}

void SessionServerFixture::startServer()
{
    createServer(m_intervals, m_webTimeoutInSec, m_mobileTimeoutInSec, false);
    listen();
}

void SessionServerFixture::restart()
{
    // The order matters: clients go first, then the server, and only then is the engine it works
    // on reopened.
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
    // Taken before connecting, so that the wait looks for a connection added after this point;
    // read later, the count could already include the new one.
    const qsizetype before = m_created.size();
    Client result;
    result.client = newClient();
    // The listener hands the socket on once it has seen the first bytes.
    const QByteArray ping = CalyteTestClient::frame(client_server_protocol::TcpPingRequest(1, 1000, 0));
    EXPECT_TRUE(result.client->connectToServer(port(), ping));
    result.connection = waitForConnection(before);
    // No handshake handler runs here; the connection is taken as handshaken.
    if (result.connection)
        result.connection->setClientProtocolVersion(21);
    return result;
}

SessionServerFixture::Client SessionServerFixture::bind(UserSession* session)
{
    Client result = connectClient();
    // The session id is what links the connection to the session. If the wait failed, the client
    // comes back unbound with a null connection.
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
