#pragma once

#include "ClientType.h"
#include "NetworkMessage.h"
#include "NetworkMessageProcessor.h"
#include "ServerFixture.h"

#include <QList>
#include <QSharedPointer>

class UserSession;

// The shared server over the test engine holding processor_test::TestData, its messages
// dispatched by a NetworkMessageProcessor.
class ProcessorServerFixture : public test_support::ServerFixture
{
protected:
    void SetUp() override;

    void startServer(const CalyteServerIntervals& intervals = CalyteServerIntervals(), qint32 mobileTimeoutInSec = 604800,
                     bool isCloudModeEnabled = false);

    // A handshaken client; its connection bound to a new session of the user when userId > 0.
    Client connectClient(qint64 userId = 0, const ClientType& clientType = ClientType::LinuxDesktop);
    UserSession* sessionOf(const Client& client) const;

    // Sends the message and then a ping, and returns the responses and error events that came
    // before the ping's answer.
    static QList<QSharedPointer<client_server_protocol::NetworkMessage>> exchange(
        test_support::CalyteTestClient* client, const client_server_protocol::NetworkMessage& message);

    NetworkMessageProcessor* m_processor = nullptr;
};
