#pragma once

#include "CalyteServer.h"
#include "CalyteTestClient.h"
#include "ClientType.h"
#include "EngineTestSupport.h"
#include "NetworkMessageType.h"
#include "TcpConnection.h"

#include <QList>
#include <memory>
#include <vector>

class UserSession;
class UserSessionPool;

// A real server on 127.0.0.1 with the test certificate over the test engine, users 1 to 3, and
// native clients whose server-side connections count as handshaken.
class SessionServerFixture : public engine_test::EngineTest
{
protected:
    struct Client
    {
        test_support::CalyteTestClient* client = nullptr;
        TcpConnection* connection = nullptr;
    };

    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    // Short periods for the tests; each test changes what it needs before startServer().
    CalyteServerIntervals m_intervals;
    qint32 m_webTimeoutInSec = 1800;
    qint32 m_mobileTimeoutInSec = 604800;

    void startServer();
    // Deletes the server, then the engine, and starts both again on the same folder.
    void restart();

    UserSessionPool* pool() const;
    UserSession* createSession(qint64 userId, const ClientType& clientType, const QString& clientDeviceToken = {},
                               const QString& voIpDeviceToken = {});
    Client connectClient();
    Client bind(UserSession* session);

    // The types of the messages the client has received so far, in order.
    static QList<client_server_protocol::NetworkMessageType> receivedTypes(
        const test_support::CalyteTestClient* client);

    std::unique_ptr<CalyteServer> m_server;
    std::vector<std::unique_ptr<test_support::CalyteTestClient>> m_clients;
    QList<TcpConnection*> m_created;

private:
    QString m_certificatePath;
    QString m_keyPath;
};
