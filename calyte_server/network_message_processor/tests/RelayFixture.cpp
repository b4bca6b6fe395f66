/*
 * Lets a relay test act as one client and count exactly what the others receive from it. Counts
 * are taken before and after an action, with a ping round trip on each connected client in
 * between, so that the second count is final. Sessions without a login come about in two ways: a
 * second connection restores an existing one, or one is put straight into the server's pool.
 */
#include "RelayFixture.h"

#include "NetworkMessageClasses.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::CalyteTestClient;

test_support::RecordingPushNotificationSender* RelayFixture::pushRecorder() const
{
    return qobject_cast<test_support::RecordingPushNotificationSender*>(m_server->pushNotificationSender());
}

RelayFixture::Client RelayFixture::connectToSessionOf(const Client& other)
{
    Client result = connectClient();
    result.client->send(InitConnectionRequest(Request::nextRequestId(), other.connection->userSessionId()));
    const auto response = result.client->waitFor<InitConnectionResponse>();
    EXPECT_NE(response, nullptr);
    // Both ids are read from the server's side of the connections, so this shows that the two now
    // share one session.
    EXPECT_EQ(result.connection->userSessionId(), other.connection->userSessionId());
    return result;
}

UserSession* RelayFixture::addAwaySession(qint64 userId, const ClientType& clientType,
                                          const QString& clientDeviceToken, const QString& voIpDeviceToken)
{
    return m_server->userSessionPool()->createUserSession(userId, UserSessionUtil::generateUserSessionId(),
                                                          clientType, clientDeviceToken, voIpDeviceToken,
                                                          QByteArray(32, 'k'), false);
}

void RelayFixture::sendAndSettle(const Client& sender, const NetworkMessage& message)
{
    sender.client->send(message);
    settle();
}

void RelayFixture::settle()
{
    // Each connection answers in order, so its pong comes after all that was queued before.
    for (const auto& client : m_clients) {
        // A client that an action has disconnected would never answer the ping and would fail the
        // barrier.
        if (!client->isConnected())
            continue;
        client->send(TcpPingRequest(Request::nextRequestId(), 1000, 0));
        EXPECT_NE(client->waitFor<TcpPingResponse>(), nullptr);
    }
}

int RelayFixture::countOf(const Client& client, NetworkMessageType type)
{
    int count = 0;
    for (const auto& message : client.client->messages())
        count += message->type() == type ? 1 : 0;
    return count;
}

qsizetype RelayFixture::indexOf(const Client& client, NetworkMessageType type)
{
    const auto& messages = client.client->messages();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages.at(i)->type() == type)
            return i;
    }
    return -1;
}

void RelayFixture::expectCases(const QList<Client>& clients, const QList<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The baseline is taken without settling first, so messages still under way from the setup
        // would be counted for the first case.
        QList<int> before;
        for (const Client& client : clients)
            before.append(countOf(client, c.type));
        c.action();
        settle();
        QList<int> added;
        for (qsizetype i = 0; i < clients.size(); ++i)
            added.append(countOf(clients[i], c.type) - before[i]);
        // The order is that of the clients: two messages before and three after give 1 in that
        // client's place.
        EXPECT_EQ(added, c.counts);
    }
}
