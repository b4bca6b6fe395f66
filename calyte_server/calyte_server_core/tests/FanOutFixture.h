#pragma once

#include "RecordingPushNotificationSender.h"
#include "SessionServerFixture.h"

#include <QList>
#include <QSharedPointer>
#include <functional>

// The session server with the recording push sender, users 1 and 2 members of room 10, user 3 an
// administrator in no room, and helpers to count what each client received.
class FanOutFixture : public SessionServerFixture
{
protected:
    static constexpr qint64 kRoomId = 10;

    // One action and the number of messages of the type that each client must have afterwards.
    struct SendingCase
    {
        const char* name;
        std::function<void()> action;
        client_server_protocol::NetworkMessageType type;
        QList<int> counts;
    };

    void SetUp() override;

    test_support::RecordingPushNotificationSender* pushRecorder() const;

    static int countOf(const Client& client, client_server_protocol::NetworkMessageType type);
    template <typename T>
    static QList<QSharedPointer<T>> messagesOf(const Client& client)
    {
        return client.client->messagesOf<T>();
    }
    // Until every client of the list has count messages of the type; then a short grace, so that
    // what should not arrive has had its chance.
    static bool waitForCounts(const QList<Client>& clients, client_server_protocol::NetworkMessageType type,
                              const QList<int>& counts);
    // Runs the cases in order, each checked with waitForCounts.
    static void expectSendingCases(const QList<Client>& clients, const QList<SendingCase>& cases);

private:
    test_support::RecordingPushNotificationSenderScope m_pushScope;
};
