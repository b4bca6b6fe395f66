/*
 * Checks a typed name and password against the stored account and turns the outcome into one login
 * response with its session. Control runs from the start through the account check to a password
 * check that reports back through a callback, where the account is looked up afresh before
 * anything is decided. A changed hash sends control back to the account check, so the steps can
 * run more than once for one request. The error paths share one reply method, and each reply is
 * followed by the routine's deferred deletion, so callers must return at once after a helper that
 * has answered.
 */
#include "LoginViaLocalDatabaseRoutine.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "InitialPasswords.h"
#include "ThrottledPasswordCheck.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QDateTime>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

LoginViaLocalDatabaseRoutine::LoginViaLocalDatabaseRoutine(const LoginRequest& request, CalyteServer* server,
                                                           const LoginRequester& requester)
    : QObject(nullptr)
    , m_request(request)
    , m_server(server)
    , m_requester(requester)
{
}

void LoginViaLocalDatabaseRoutine::startAndDeleteLater()
{
    checkAccount();
}

// Type and token must both match, so one user's two phones with different tokens keep separate
// sessions.
UserSession* LoginViaLocalDatabaseRoutine::findUserSessionForMobileDevice(qint64 userId, const ClientType& clientType,
                                                                          const QString& clientDeviceToken,
                                                                          CalyteServer* server)
{
    if (!clientType.isMobile())
        return nullptr;
    for (UserSession* session : server->userSessionPool()->userSessionsByUserId(userId)) {
        if (session->clientType() == clientType && session->clientDeviceToken() == clientDeviceToken) {
            qDebug().noquote() << "UserSession found for" << clientType.name() << "mobile device";
            return session;
        }
    }
    return nullptr;
}

// The exact spelling wins over the lower-case one: "Anna" is looked up as "Anna" and then as
// "anna", while a typed "anna" is looked up once, since the second lookup would be the same.
User LoginViaLocalDatabaseRoutine::findUserForLogin(Engine* engine, const QString& typedUserName)
{
    const User user = engine->userEngine()->findUserByUserName(typedUserName);
    if (!user.isNull() || typedUserName.toLower() == typedUserName)
        return user;
    return engine->userEngine()->findUserByUserName(typedUserName.toLower());
}

void LoginViaLocalDatabaseRoutine::checkAccount()
{
    const User user = findUserForLogin(m_server->engine(), m_request.userName());
    // The status is tested before the password; an unknown name is checked against a dummy hash.
    if (!user.isNull() && !isActiveElseReply(user))
        return;
    // Never by hashing the typed password again: stored hashes are salted.
    const QString checkedHash = user.passwordHash();
    // The lambda holds its own copy of the hash, because the callback may run after this method
    // has returned and must compare against the hash that was really checked.
    ThrottledPasswordCheck::start(m_server, m_requester.connectionKey, m_requester.connection, m_request.userName(),
                                  m_requester.address, m_request.password(), checkedHash, this,
                                  [this, checkedHash](ThrottledPasswordCheck::Result result) {
                                      onPasswordChecked(checkedHash, result);
                                  });
}

// The order of the tests matters: a check that never ran is sorted out first, then the account's
// present state, then whether the result still applies to it, and only then the result itself.
void LoginViaLocalDatabaseRoutine::onPasswordChecked(const QString& checkedHash, int result)
{
    // A reply needs the server's configuration, so without the server the routine ends without
    // emitting done.
    if (m_server.isNull()) {
        deleteLater();
        return;
    }
    // Nothing was checked: never answered as a wrong password.
    if (result == ThrottledPasswordCheck::Overloaded || result == ThrottledPasswordCheck::Delayed) {
        replyWithError(LoginResponseStatus::UnknownError);
        return;
    }
    // The account may have changed or gone while the check ran: the answer is the one it gives now.
    User user = findUserForLogin(m_server->engine(), m_request.userName());
    if (!isActiveElseReply(user))
        return;
    // The result belongs to the old hash, whether it was valid or not. If the password changed
    // from hash A to hash B during the check, a match with A must not log in and a mismatch must
    // not be reported, so the check starts again with B.
    if (user.passwordHash() != checkedHash) {
        checkAccount();
        return;
    }
    if (result != ThrottledPasswordCheck::Valid) {
        replyWithError(LoginResponseStatus::InvalidPasswordError);
        return;
    }
    // Runs only after a valid check, so the typed password is known to be the account's present
    // one, and before any session is created.
    if (!isDefaultPasswordAllowedElseReply(&user))
        return;

    ThrottledPasswordCheck::logSuccess(user.userName(), m_requester.address);
    UserSession* session = findUserSessionForMobileDevice(user.userId(), m_request.clientType(),
                                                          m_request.clientDeviceToken(), m_server);
    const bool isSessionNew = session == nullptr;
    if (isSessionNew) {
        session = m_server->userSessionPool()->createUserSession(
            user.userId(), UserSessionUtil::generateUserSessionId(), m_request.clientType(),
            m_request.clientDeviceToken(), QString(), QByteArray(), m_request.isClientSignedByProductionCertificate());
    }
    // Emitted before the deletion is requested; deleteLater leaves the object alive until control
    // returns to the event loop, so directly connected slots can still use their sender.
    emit done(LoginResponse(m_request.requestId(), LoginResponseStatus::Success, session->userSessionId(),
                            user.userId(), m_server->config().isCloudModeEnabled()),
              session, isSessionNew);
    deleteLater();
}

// May replace the record behind the pointer, so that the caller goes on with what was stored.
bool LoginViaLocalDatabaseRoutine::isDefaultPasswordAllowedElseReply(User* user)
{
    if (!InitialPasswords::isBuiltInDefault(user->userName(), m_request.password()))
        return true;
    if (!m_requester.address.isLoopback()) {
        InitialPasswords::warnOfRefusedLogin(user->userName(), m_requester.address.toString());
        replyWithError(LoginResponseStatus::InvalidPasswordError);
        return false;
    }
    // The record is written only when the flag is not yet set, so repeated loopback logins with
    // the default password don't update the account each time.
    if (!user->properties().isUserForcedToChangeItsPassword()) {
        UserProperties properties = user->properties();
        properties.setUserForcedToChangeItsPassword(true);
        // A hosted-mode administrator keeps its time 0, which lets the control server replace it.
        const qint64 modified = user->lastModifiedUtcMillis() == 0 ? 0 : QDateTime::currentMSecsSinceEpoch();
        *user = User(user->userId(), user->userName(), user->passwordHash(), user->status(), user->isAdmin(), properties,
                     user->createdUtcMillis(), modified);
        m_server->engine()->userEngine()->updateUser(*user);
    }
    return true;
}

bool LoginViaLocalDatabaseRoutine::isActiveElseReply(const User& user)
{
    if (user.isNull()) {
        replyWithError(LoginResponseStatus::NoSuchUserError);
        return false;
    }
    if (user.status() != UserStatus::Active) {
        replyWithError(LoginResponseStatus::AccountIsNotActiveError);
        return false;
    }
    return true;
}

// A failed login carries an empty session id, user id -1 and a null session.
void LoginViaLocalDatabaseRoutine::replyWithError(const LoginResponseStatus& status)
{
    emit done(LoginResponse(m_request.requestId(), status, QByteArray(), -1, m_server->config().isCloudModeEnabled()),
              nullptr, false);
    deleteLater();
}

}  // namespace network_message_processor_impl
