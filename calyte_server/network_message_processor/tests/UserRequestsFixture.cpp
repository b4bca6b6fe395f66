/*
 * Connects four stored users and gives tests two ways to a request handler: over a connection, or
 * made by the processor directly for a user id. Stored users are altered by reading the record,
 * rebuilding it with one field replaced and writing it back through the DAO. The server has to be
 * running before the other methods are used.
 */
#include "UserRequestsFixture.h"

#include "LoginRequest.h"
#include "LoginResponse.h"
#include "RequestHandler.h"
#include "TestUtil.h"
#include "Storage.h"
#include "UserDao.h"
#include "UserEngine.h"

using namespace client_server_protocol;

// Ids are drawn until one is at least 5, so a user created later does not get an id of the test
// data.
void UserRequestsFixture::startWithUsers()
{
    startServer();
    // The test data was stored around the id sequence.
    while (engine()->userEngine()->nextUserId() < 5) {
    }
    m_admin = connectClient(1);
    m_member = connectClient(3);
    m_moderator = connectClient(5);
    m_outsider = connectClient(4);
}

QSharedPointer<Response> UserRequestsFixture::handleThroughFacade(const Request& request, qint64 userId, int timeoutMs)
{
    network_message_processor_impl::RequestHandler* handler =
        m_processor->tryCreateRequestHandler(request, userId, QByteArray());
    // Without a handler for the request there is nothing to wait for, so null comes back at once.
    if (handler == nullptr)
        return QSharedPointer<Response>();
    // Outlives a time-out: the handler may still answer later.
    const auto answer = QSharedPointer<QSharedPointer<Response>>::create();
    QObject::connect(handler, &network_message_processor_impl::RequestHandler::responseCreated,
                     [answer](Response* response) { answer->reset(response); });
    // Started only after the signal is connected, so an answer given during the start is not lost.
    handler->startAndDeleteLater();
    test_support::waitFor([&] { return !answer->isNull(); }, timeoutMs);
    return *answer;
}

User UserRequestsFixture::storedUser(qint64 userId) const
{
    return engine()->userEngine()->findUserByUserId(userId);
}

void UserRequestsFixture::storeProperties(qint64 userId, const UserProperties& properties)
{
    const User user = storedUser(userId);
    // The whole record is replaced, so every field that is to stay is passed on, the last-modified
    // time included.
    storage()->userDao()->insertOrReplaceUser(User(user.userId(), user.userName(), user.passwordHash(), user.status(),
                                                   user.isAdmin(), properties, user.createdUtcMillis(),
                                                   user.lastModifiedUtcMillis()));
}

void UserRequestsFixture::setPassword(qint64 userId, const QString& password)
{
    const User user = storedUser(userId);
    // The hash is stored, not the password, so that a later login with the plain text can match.
    storage()->userDao()->insertOrReplaceUser(User(user.userId(), user.userName(), User::passwordHash(password),
                                                   user.status(), user.isAdmin(), user.properties(),
                                                   user.createdUtcMillis(), user.lastModifiedUtcMillis()));
}

int UserRequestsFixture::loginStatus(const QString& userName, const QString& password)
{
    const Client client = connectClient();
    const auto response = ask<LoginResponse>(
        client.client, LoginRequest(Request::nextRequestId(), userName, password, ClientType::LinuxDesktop, QString(), false));
    return response.isNull() ? -1 : int(response->status().value());
}
