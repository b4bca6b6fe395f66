#pragma once

#include "CalyteTestClient.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"

#include <QList>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A listener on 127.0.0.1 that hands its framed sockets to a pool, the messages the pool
// re-emits, and clients that connect to it.
class TcpConnectionFixture : public ::testing::Test
{
protected:
    struct Received
    {
        QSharedPointer<client_server_protocol::NetworkMessage> message;
        TcpConnection* connection;
    };

    // Generous: the tests share the machine with process tests that make RSA keys.
    static constexpr int WaitMs = 15000;

    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    // The pool is made by the first call, or by the first client with the default time-out.
    TcpConnectionPool* pool(int readTimeoutMillis = TcpConnection::DefaultReadTimeoutMillis);
    // A TcpPingRequest, which connectClient() sends when given no bytes and waits for.
    static QByteArray firstFrame();
    // A client whose TLS handshake carried the bytes, and the connection the pool made for it.
    test_support::CalyteTestClient* connectClient(TcpConnection** connection = nullptr,
                                                  const QByteArray& bytesWithHandshake = QByteArray());
    bool waitForReceived(int count, int timeoutMs = WaitMs);
    // Waits until the connection of the id is gone from the pool.
    bool waitForDestroyed(const QByteArray& connectionId, int timeoutMs = WaitMs);

    std::unique_ptr<TcpListener> m_listener;
    std::unique_ptr<TcpConnectionPool> m_pool;
    std::vector<std::unique_ptr<test_support::CalyteTestClient>> m_clients;
    QList<TcpConnection*> m_created;
    QList<Received> m_received;
    // Set to false before the pool is made for tests whose messages must not be kept.
    bool m_recordsMessages = true;
    // Set before the pool is made: sockets are made and encrypted in the socket worker threads,
    // and a native connection's worker is made there, as the server does it.
    bool m_inSocketThreads = false;
};
