#pragma once

#include "ProcessorServerFixture.h"
#include "RecordingPushNotificationSender.h"

#include <QList>
#include <QString>
#include <functional>

// The processor's server with the recording push sender, and the pieces the relaying handlers'
// tests need: a second connection restored onto a session, sessions whose client is away, a
// barrier after which every client has what the server queued for it, and counts per client.
class RelayFixture : public ProcessorServerFixture
{
protected:
    // One action and the number of messages of the type each client must have received from it.
    struct Case
    {
        const char* name;
        std::function<void()> action;
        client_server_protocol::NetworkMessageType type;
        QList<int> counts;
    };

    test_support::RecordingPushNotificationSender* pushRecorder() const;

    // A new client restoring the session of the other one with InitConnectionRequest.
    Client connectToSessionOf(const Client& other);
    // A session whose client is away: it has no connection.
    UserSession* addAwaySession(qint64 userId, const ClientType& clientType, const QString& clientDeviceToken,
                                const QString& voIpDeviceToken);

    // Sends the message, then pings every connected client of the fixture, so that whatever the
    // server queued for them before has arrived.
    void sendAndSettle(const Client& sender, const client_server_protocol::NetworkMessage& message);
    void settle();

    static int countOf(const Client& client, client_server_protocol::NetworkMessageType type);
    template <typename T>
    static QList<QSharedPointer<T>> messagesOf(const Client& client)
    {
        return client.client->messagesOf<T>();
    }
    // The position of the first message of the type in what the client received; -1 for none.
    static qsizetype indexOf(const Client& client, client_server_protocol::NetworkMessageType type);

    // Runs the cases in order; each case's counts are those its action added.
    void expectCases(const QList<Client>& clients, const QList<Case>& cases);

private:
    test_support::RecordingPushNotificationSenderScope m_pushScope;
};
