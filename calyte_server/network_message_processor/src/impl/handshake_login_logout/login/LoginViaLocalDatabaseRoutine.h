#pragma once

#include "ClientType.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "User.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class CalyteServer;
class Engine;
class UserSession;

namespace network_message_processor_impl {

// Who logs in: the key of its connection (one check at a time each), the object that stands for
// the connection (null once it has gone) and its address.
struct LoginRequester
{
    QString connectionKey;
    QPointer<QObject> connection;
    QHostAddress address;
};

// The login against the local user records: the account's status first, then the password,
// checked through the server's throttle on the global thread pool while the main thread goes on
// serving (an unknown name costs the same hash); the login then goes on on the main thread with
// the account read again. An account still on its built-in default password is asked for a new
// one and logs in only from a loopback address. Creates a session, or reuses the one of the same
// phone. Emits done once, saying whether the session is one it created, and deletes itself.
class LoginViaLocalDatabaseRoutine : public QObject
{
    Q_OBJECT

public:
    LoginViaLocalDatabaseRoutine(const client_server_protocol::LoginRequest& request, CalyteServer* server,
                                 const LoginRequester& requester);

    void startAndDeleteLater();

    // The first session of the user from a mobile client of that type and device token (two
    // empty tokens are equal); null for other client types and when there is none.
    static UserSession* findUserSessionForMobileDevice(qint64 userId, const ClientType& clientType,
                                                       const QString& clientDeviceToken, CalyteServer* server);
    // The account of the typed name, else of its lower-case form (the name a directory login
    // writes its account under); the null record when there is neither.
    static User findUserForLogin(Engine* engine, const QString& typedUserName);

signals:
    void done(const client_server_protocol::LoginResponse& loginResponse, UserSession* userSessionOrNullptr,
              bool isSessionNew);

private:
    void checkAccount();
    void onPasswordChecked(const QString& checkedHash, int result);
    // False, after answering, for a built-in default password from an address other than loopback.
    bool isDefaultPasswordAllowedElseReply(User* user);
    // Answers for a missing or not active account.
    bool isActiveElseReply(const User& user);
    void replyWithError(const client_server_protocol::LoginResponseStatus& status);

    const client_server_protocol::LoginRequest m_request;
    // The server may end while a check runs on the pool.
    QPointer<CalyteServer> m_server;
    const LoginRequester m_requester;
};

}  // namespace network_message_processor_impl
