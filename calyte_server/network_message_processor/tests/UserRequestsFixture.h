#pragma once

#include "ProcessorServerFixture.h"
#include "NetworkMessage.h"
#include "User.h"

#include <QSharedPointer>
#include <QString>

// The processor's test server with the request handlers of accounts, pictures and lookups in
// mind: the test data's administrator (1), the two users sharing room 10 (3 "member" and
// 5 "moderator") and the stranger (4 "outsider"), each connected with a session of his own.
class UserRequestsFixture : public ProcessorServerFixture
{
protected:
    // Slow password hashes under the sanitizers.
    static constexpr int SlowTimeoutMs = 60000;

    // Starts the server and connects the four users.
    void startWithUsers();

    // Sends the request and waits for the answer of its response type with its request id.
    template <typename T>
    static QSharedPointer<T> ask(test_support::CalyteTestClient* client,
                                 const client_server_protocol::Request& request, int timeoutMs = SlowTimeoutMs)
    {
        client->send(request);
        return waitForAnswer<T>(client, request.requestId(), timeoutMs);
    }
    template <typename T>
    static QSharedPointer<T> waitForAnswer(test_support::CalyteTestClient* client, int requestId,
                                           int timeoutMs = SlowTimeoutMs)
    {
        for (;;) {
            const QSharedPointer<T> answer = client->waitFor<T>(timeoutMs);
            if (answer.isNull() || answer->requestId() == requestId)
                return answer;
        }
    }

    // The handler of the login table made and started through the facade, as the Web API does,
    // past the permission table; its answer, or null after the time-out.
    QSharedPointer<client_server_protocol::Response> handleThroughFacade(const client_server_protocol::Request& request,
                                                                        qint64 userId, int timeoutMs = SlowTimeoutMs);

    // The user record as stored now.
    User storedUser(qint64 userId) const;
    void storeProperties(qint64 userId, const UserProperties& properties);
    // Gives a stored user a real password.
    void setPassword(qint64 userId, const QString& password);
    // A login on a new connection; the response's status value, or -1 without an answer.
    int loginStatus(const QString& userName, const QString& password);

    Client m_admin;
    Client m_member;
    Client m_moderator;
    Client m_outsider;
};
