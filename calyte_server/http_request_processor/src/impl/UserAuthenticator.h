#pragma once

#include "UserAuthenticationResult.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <functional>

class CalyteServer;
class HttpRequest;

namespace http_request_processor_impl {

// Identifies a Web API requester by a Bearer value (a live user session id or an access token
// in hex), Basic credentials or the "CalyteUserSessionId" cookie. Reads the current sessions,
// users and tokens on every call and logs no credential.
class UserAuthenticator : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const UserAuthenticationResult&)>;

    UserAuthenticator(CalyteServer* server, QObject* parent);

    // done runs within the call, but for Basic credentials: their password is checked on the
    // global thread pool and done runs later on this thread, with the user read again, unless the
    // receiver has gone meanwhile.
    void authenticate(const HttpRequest* request, QObject* receiver, const Done& done) const;

    // The request names a live user session or an access token, by Bearer or cookie: read at the
    // head, without touching the session. Basic credentials name no one until their password is
    // checked.
    bool namesKnownRequester(const HttpRequest* request) const;
    // The request brings Basic credentials: its body waits for their check.
    static bool bringsPassword(const HttpRequest* request);

    // Who sent Basic credentials: a key of its connection (one check at a time each), its socket
    // (null once it has gone) and its address.
    struct Requester
    {
        QString connectionKey;
        QPointer<QObject> connection;
        QHostAddress address;
    };
    static Requester requesterOf(const HttpRequest* request);

    UserAuthenticationResult authenticateWithBearer(const QString& credentials) const;
    void authenticateWithLoginAndPassword(const QString& credentials, const Requester& requester, QObject* receiver,
                                          const Done& done) const;

private:
    void checkPassword(const QString& userName, const QString& password, const User& user, const Requester& requester,
                       QObject* receiver, const Done& done) const;
    void onPasswordChecked(const QString& userName, const QString& password, const QString& checkedHash, int result,
                           const Requester& requester, QObject* receiver, const Done& done) const;

    QPointer<CalyteServer> m_server;
};

}  // namespace http_request_processor_impl
