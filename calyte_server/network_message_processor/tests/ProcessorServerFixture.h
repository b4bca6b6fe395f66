#pragma once

#include "CalyteServer.h"
#include "CalyteTestClient.h"
#include "EngineTestSupport.h"
#include "NetworkMessage.h"
#include "NetworkMessageProcessor.h"
#include "TcpConnection.h"

#include <QList>
#include <QSharedPointer>
#include <memory>
#include <vector>

class UserSession;

// A real server on 127.0.0.1 with the test certificate over the test engine holding
// processor_test::TestData, its messages dispatched by a NetworkMessageProcessor, and native
// clients with their server-side connections.
class ProcessorServerFixture : public engine_test::EngineTest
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

    void startServer(const CalyteServerIntervals& intervals = CalyteServerIntervals(), qint32 mobileTimeoutInSec = 604800,
                     bool isCloudModeEnabled = false);

    // A handshaken client; its connection bound to a new session of the user when userId > 0.
    Client connectClient(qint64 userId = 0, const ClientType& clientType = ClientType::LinuxDesktop);
    UserSession* sessionOf(const Client& client) const;

    // Sends the message and then a ping, and returns the responses and error events that came
    // before the ping's answer.
    static QList<QSharedPointer<client_server_protocol::NetworkMessage>> exchange(
        test_support::CalyteTestClient* client, const client_server_protocol::NetworkMessage& message);

    std::unique_ptr<CalyteServer> m_server;
    NetworkMessageProcessor* m_processor = nullptr;
    std::vector<std::unique_ptr<test_support::CalyteTestClient>> m_clients;
    QList<TcpConnection*> m_created;
};
