#pragma once

#include "ClientType.h"
#include "NetworkMessageType.h"
#include "ServerFixture.h"

#include <QList>

class UserSession;
class UserSessionPool;

// The shared server with users 1 to 3, and native clients whose server-side connections count as
// handshaken.
class SessionServerFixture : public test_support::ServerFixture
{
protected:
    void SetUp() override;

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
};
