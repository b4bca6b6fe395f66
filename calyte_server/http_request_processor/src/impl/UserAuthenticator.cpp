/*
 * Works out which user sent a request and hands the result to a callback. authenticate picks the
 * proof: the Authorization header if there is one, else the session cookie, which is treated as a
 * Bearer value. A Bearer is settled at once by looking up sessions and then access tokens. Basic
 * credentials go through checkPassword to the throttled check and come back in onPasswordChecked,
 * which reads the user again and may start another check. The server is held by a guarded pointer
 * and tested before use, because it can go while a check runs.
 */
#include "UserAuthenticator.h"

#include "ByteArrayUtil.h"
#include "CalyteServer.h"
#include "CalyteUserSessionIdCookie.h"
#include "Engine.h"
#include "EngineError.h"
#include "HttpRequest.h"
#include "InitialPasswords.h"
#include "LogRateLimiter.h"
#include "ServerPropertyEngine.h"
#include "ThrottledPasswordCheck.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRegularExpression>
#include <QTcpSocket>

namespace http_request_processor_impl {

namespace {

// Group 1 is the scheme and group 2 the credentials: "Bearer 0a1b" gives "Bearer" and "0a1b". A
// scheme with nothing after it does not match. The static is built once and shared by the three
// callers.
const QRegularExpression& authorizationPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\w+)\\s+([^\\r\\n]+)$"));
    return pattern;
}

UserAuthenticationResult notActive(const QString& userNameText)
{
    return UserAuthenticationResult(UserAuthenticationResult::Unauthorized,
                                    QStringLiteral("User status must be active for user ") + userNameText);
}

// An unknown name and a wrong password are answered alike.
UserAuthenticationResult invalidCredentials()
{
    return UserAuthenticationResult(UserAuthenticationResult::Unauthorized,
                                    QStringLiteral("Invalid user name or password"));
}

}  // namespace

UserAuthenticator::UserAuthenticator(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
{
}

// A header that is present decides alone: if it is malformed, of another scheme or refused, the
// cookie is not tried. The receiver matters only for Basic.
void UserAuthenticator::authenticate(const HttpRequest* request, QObject* receiver, const Done& done) const
{
    const QString authorization = request->headers().headerValue(QStringLiteral("Authorization"));
    if (!authorization.isEmpty()) {
        const QRegularExpressionMatch match = authorizationPattern().match(authorization);
        if (!match.hasMatch()) {
            done(UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                          QStringLiteral("Malformed the Authorization HTTP-header value")));
            return;
        }
        const QString scheme = match.captured(1);
        const QString credentials = match.captured(2);
        if (scheme.compare(QLatin1String("Bearer"), Qt::CaseInsensitive) == 0) {
            done(authenticateWithBearer(credentials));
        } else if (scheme.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0) {
            authenticateWithLoginAndPassword(credentials, requesterOf(request), receiver, done);
        } else {
            done(UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                          QStringLiteral("Unsupported Authorization scheme: ") + scheme));
        }
        return;
    }
    const QByteArray userSessionId = CalyteUserSessionIdCookie::getFrom(request).userSessionId();
    if (!userSessionId.isEmpty()) {
        // The cookie gives raw bytes while the Bearer path expects hex, so the bytes 0x0A 0x1B are
        // passed as "0a1b".
        done(authenticateWithBearer(QString::fromLatin1(userSessionId.toHex())));
        return;
    }
    done(UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                  QStringLiteral("The Authorization HTTP-header or CalyteUserSessionId cookie expected")));
}

// Follows the lookup order of authenticateWithBearer but stops at the match. It does not check
// that the user still exists or is active, so true does not mean that authenticate will succeed.
bool UserAuthenticator::namesKnownRequester(const HttpRequest* request) const
{
    if (m_server.isNull())
        return false;
    const QString authorization = request->headers().headerValue(QStringLiteral("Authorization"));
    QString hex;
    if (!authorization.isEmpty()) {
        const QRegularExpressionMatch match = authorizationPattern().match(authorization);
        if (!match.hasMatch() || match.captured(1).compare(QLatin1String("Bearer"), Qt::CaseInsensitive) != 0)
            return false;
        hex = match.captured(2);
    } else {
        // Read here without the cookie's log line: authenticate() reads it again.
        hex = request->cookie(CalyteUserSessionIdCookie::Name).value();
    }
    QByteArray bytes;
    // authenticate() logs a value that is not hex.
    if (hex.isEmpty() || !ByteArrayUtil::fromHexQuietly(hex.toUtf8(), &bytes) || bytes.isEmpty())
        return false;
    if (m_server->userSessionPool()->findUserSessionByUserSessionId(bytes) != nullptr)
        return true;
    // Tokens are found by the SHA-1 of their bytes, not of the hex text, so upper and lower case
    // hex name the same token. -1 means no such token.
    const QByteArray tokenDataHash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    return m_server->engine()->serverPropertyEngine()->webApiAccessTokens().userIdByTokenDataHash(tokenDataHash) != -1;
}

// Without the header the value is empty, which the pattern does not match, so the answer is false.
bool UserAuthenticator::bringsPassword(const HttpRequest* request)
{
    const QRegularExpressionMatch match =
        authorizationPattern().match(request->headers().headerValue(QStringLiteral("Authorization")));
    return match.hasMatch() && match.captured(1).compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0;
}

// Tries the bytes as a session id first and as an access token second. Only a session match
// returns a session id, by which callers can tell the two apart.
UserAuthenticationResult UserAuthenticator::authenticateWithBearer(const QString& credentials) const
{
    QByteArray bytes;
    if (!ByteArrayUtil::fromHexQuietly(credentials.toUtf8(), &bytes)) {
        // Static, so one limiter covers the calls of all instances. The log line gives the length
        // and not the value.
        static LogRateLimiter limiter(QStringLiteral("Bearer values not in hex"));
        if (limiter.allow())
            qWarning().noquote() << "Web API request refused: its Bearer is not in hex, length" << credentials.size();
        return UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                        QStringLiteral("The Bearer must be in hex format"));
    }
    if (m_server.isNull())
        return UserAuthenticationResult();

    qint64 userId = -1;
    QByteArray userSessionId;
    if (UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(bytes)) {
        userId = session->userId();
        userSessionId = session->userSessionId();
        // Tells the expirer that the client is using the session; namesKnownRequester leaves this
        // out.
        session->expirer()->onUserSessionAccessedByClient();
    }
    if (userId == -1) {
        userSessionId.clear();
        const QByteArray tokenDataHash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        userId = m_server->engine()->serverPropertyEngine()->webApiAccessTokens().userIdByTokenDataHash(tokenDataHash);
        if (userId == -1)
            return UserAuthenticationResult(UserAuthenticationResult::Unauthorized,
                                            QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    }
    // The session or token only gives an id. The user is read now, so one who has been removed or
    // deactivated is refused even with a session or token that is still found.
    const User user = m_server->engine()->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return UserAuthenticationResult(UserAuthenticationResult::Unauthorized, EngineError::msgUserNotFoundByUserId(userId));
    if (user.status() != UserStatus::Active)
        return notActive(user.userName());
    return UserAuthenticationResult(user, userSessionId);
}

UserAuthenticator::Requester UserAuthenticator::requesterOf(const HttpRequest* request)
{
    // Without a socket the requester has an empty key, a null connection and a null address, which
    // does not count as loopback.
    QTcpSocket* socket = request->tcpSocket();
    if (socket == nullptr)
        return Requester();
    // The socket stands for its connection while the check runs.
    return Requester{QStringLiteral("http:%1").arg(quintptr(socket), 0, 16), socket,
                     ThrottledPasswordCheck::sourceOf(socket->peerAddress())};
}

void UserAuthenticator::authenticateWithLoginAndPassword(const QString& credentials, const Requester& requester,
                                                         QObject* receiver, const Done& done) const
{
    // The decoded text must split into exactly a name and a password: "bob:pw" gives two parts,
    // while "bob" gives one and is refused before any lookup.
    const QList<QByteArray> parts = QByteArray::fromBase64(credentials.toUtf8()).split(':');
    if (parts.size() != 2) {
        done(UserAuthenticationResult(UserAuthenticationResult::Unauthorized,
                                      QStringLiteral("Invalid authentication parameters")));
        return;
    }
    if (m_server.isNull()) {
        done(UserAuthenticationResult());
        return;
    }
    const QString userName = QString::fromUtf8(parts.at(0));
    // An unknown name costs the same hash, against a dummy.
    const User user = m_server->engine()->userEngine()->findUserByUserName(userName);
    // A null user is passed on as well; onPasswordChecked refuses it after the check, not here.
    checkPassword(userName, QString::fromUtf8(parts.at(1)), user, requester, receiver, done);
}

// Stored hashes are salted: the typed password is verified against the hash, never hashed and
// compared. The slow hash runs on the pool, through the server's throttle, so that the main thread
// goes on serving.
void UserAuthenticator::checkPassword(const QString& userName, const QString& password, const User& user,
                                      const Requester& requester, QObject* receiver, const Done& done) const
{
    // This copy travels with the check, so that onPasswordChecked can tell whether the result
    // still concerns the stored hash.
    const QString checkedHash = user.passwordHash();
    // The authenticator may be destroyed before the result arrives. The callback then returns
    // without running done.
    const QPointer<const UserAuthenticator> self(this);
    ThrottledPasswordCheck::start(
        m_server, requester.connectionKey, requester.connection, userName, requester.address, password, checkedHash,
        receiver,
        [self, userName, password, checkedHash, requester, receiver, done](ThrottledPasswordCheck::Result result) {
            if (self.isNull())
                return;
            self->onPasswordChecked(userName, password, checkedHash, result, requester, receiver, done);
        });
}

// The order matters: the throttle's refusals come first since no password was judged, then the
// account is read again, and only a result for its present hash is used. Status and default
// password are looked at only once the password has proved valid.
void UserAuthenticator::onPasswordChecked(const QString& userName, const QString& password, const QString& checkedHash,
                                          int result, const Requester& requester, QObject* receiver,
                                          const Done& done) const
{
    if (result == ThrottledPasswordCheck::Overloaded) {
        done(UserAuthenticationResult(UserAuthenticationResult::ServiceUnavailable,
                                      QStringLiteral("Too many logins at once, please retry")));
        return;
    }
    if (result == ThrottledPasswordCheck::Delayed) {
        // At least one second is sent: a remaining wait of 0, or a server that has gone, gives 1.
        done(UserAuthenticationResult::tooManyRequests(
            QStringLiteral("Too many failed logins, please retry later"),
            qMax(1, m_server.isNull() ? 0
                                      : ThrottledPasswordCheck::retryAfterSeconds(m_server, userName, requester.address))));
        return;
    }
    // The account may have changed while the hash ran: the answer is the one it gives now.
    const User user = m_server.isNull() ? User() : m_server->engine()->userEngine()->findUserByUserName(userName);
    if (user.isNull()) {
        done(invalidCredentials());
        return;
    }
    // The password was changed during the check, so the result, valid or not, concerns the old
    // hash. The check starts again with the new one, and done waits for that result.
    if (user.passwordHash() != checkedHash) {
        checkPassword(userName, password, user, requester, receiver, done);
        return;
    }
    if (result != ThrottledPasswordCheck::Valid) {
        done(invalidCredentials());
        return;
    }
    // A built-in default password is accepted from a loopback address only. From elsewhere the
    // client gets the same answer as for a wrong password, and the reason goes to
    // InitialPasswords::warnOfRefusedLogin.
    if (InitialPasswords::isBuiltInDefault(user.userName(), password) && !requester.address.isLoopback()) {
        InitialPasswords::warnOfRefusedLogin(user.userName(), requester.address.toString());
        done(invalidCredentials());
        return;
    }
    // Tested after the password, so that only someone who knows it learns that the account is not
    // active.
    if (user.status() != UserStatus::Active) {
        done(notActive(QStringLiteral("\"%1\"").arg(user.userName())));
        return;
    }
    ThrottledPasswordCheck::logSuccess(user.userName(), requester.address);
    // No session stands behind a Basic login, hence the empty session id.
    done(UserAuthenticationResult(user, QByteArray()));
}

}  // namespace http_request_processor_impl
