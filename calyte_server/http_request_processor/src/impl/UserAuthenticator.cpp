#include "UserAuthenticator.h"

#include "ByteArrayUtil.h"
#include "CalyteServer.h"
#include "CalyteUserSessionIdCookie.h"
#include "Engine.h"
#include "EngineError.h"
#include "HttpRequest.h"
#include "LoginPasswordCheckTask.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using network_message_processor_impl::LoginPasswordCheckTask;

namespace http_request_processor_impl {

namespace {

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

UserAuthenticationResult noSuchUser(const QString& userName)
{
    return UserAuthenticationResult(UserAuthenticationResult::Unauthorized,
                                    QStringLiteral("No such user \"%1\"").arg(userName));
}

}  // namespace

UserAuthenticator::UserAuthenticator(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
{
}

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
            authenticateWithLoginAndPassword(credentials, receiver, done);
        } else {
            done(UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                          QStringLiteral("Unsupported Authorization scheme: ") + scheme));
        }
        return;
    }
    const QByteArray userSessionId = CalyteUserSessionIdCookie::getFrom(request).userSessionId();
    if (!userSessionId.isEmpty()) {
        done(authenticateWithBearer(QString::fromLatin1(userSessionId.toHex())));
        return;
    }
    done(UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                  QStringLiteral("The Authorization HTTP-header or CalyteUserSessionId cookie expected")));
}

UserAuthenticationResult UserAuthenticator::authenticateWithBearer(const QString& credentials) const
{
    QByteArray bytes;
    if (!ByteArrayUtil::fromHex(credentials.toUtf8(), &bytes))
        return UserAuthenticationResult(UserAuthenticationResult::BadRequest,
                                        QStringLiteral("The Bearer must be in hex format"));
    if (m_server.isNull())
        return UserAuthenticationResult();

    qint64 userId = -1;
    QByteArray userSessionId;
    if (UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(bytes)) {
        userId = session->userId();
        userSessionId = session->userSessionId();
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
    const User user = m_server->engine()->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return UserAuthenticationResult(UserAuthenticationResult::Unauthorized, EngineError::msgUserNotFoundByUserId(userId));
    if (user.status() != UserStatus::Active)
        return notActive(user.userName());
    return UserAuthenticationResult(user, userSessionId);
}

void UserAuthenticator::authenticateWithLoginAndPassword(const QString& credentials, QObject* receiver,
                                                         const Done& done) const
{
    const QList<QByteArray> parts = QByteArray::fromBase64(credentials.toUtf8()).split(':');
    if (parts.size() != 2) {
        done(UserAuthenticationResult(UserAuthenticationResult::Unauthorized,
                                      QStringLiteral("Invalid authentication parameters")));
        return;
    }
    const QString userName = QString::fromUtf8(parts.at(0));
    const User user = m_server.isNull() ? User() : m_server->engine()->userEngine()->findUserByUserName(userName);
    if (user.isNull()) {
        done(noSuchUser(userName));
        return;
    }
    checkPassword(userName, QString::fromUtf8(parts.at(1)), user, receiver, done);
}

// Stored hashes are salted: the typed password is verified against the hash, never hashed and
// compared. The slow hash runs on the pool so that the main thread goes on serving.
void UserAuthenticator::checkPassword(const QString& userName, const QString& password, const User& user,
                                      QObject* receiver, const Done& done) const
{
    auto* task = new LoginPasswordCheckTask(password, user.passwordHash());
    const QString checkedHash = user.passwordHash();
    const QPointer<const UserAuthenticator> self(this);
    connect(task, &LoginPasswordCheckTask::finished, receiver,
            [self, userName, password, checkedHash, receiver, done](bool isPasswordValid) {
                if (self.isNull())
                    return;
                self->onPasswordChecked(userName, password, checkedHash, isPasswordValid, receiver, done);
            });
    task->start();
}

void UserAuthenticator::onPasswordChecked(const QString& userName, const QString& password, const QString& checkedHash,
                                          bool isPasswordValid, QObject* receiver, const Done& done) const
{
    // The account may have changed while the hash ran: the answer is the one it gives now.
    const User user = m_server.isNull() ? User() : m_server->engine()->userEngine()->findUserByUserName(userName);
    if (user.isNull()) {
        done(noSuchUser(userName));
        return;
    }
    if (user.passwordHash() != checkedHash) {
        checkPassword(userName, password, user, receiver, done);
        return;
    }
    if (!isPasswordValid) {
        done(UserAuthenticationResult(UserAuthenticationResult::Unauthorized, QStringLiteral("Invalid password")));
        return;
    }
    if (user.status() != UserStatus::Active) {
        done(notActive(QStringLiteral("\"%1\"").arg(user.userName())));
        return;
    }
    done(UserAuthenticationResult(user, QByteArray()));
}

}  // namespace http_request_processor_impl
