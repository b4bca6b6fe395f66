#include "LoginViaLocalDatabaseRoutine.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "LoginPasswordCheckTask.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

LoginViaLocalDatabaseRoutine::LoginViaLocalDatabaseRoutine(const LoginRequest& request, CalyteServer* server)
    : QObject(nullptr)
    , m_request(request)
    , m_server(server)
{
}

void LoginViaLocalDatabaseRoutine::startAndDeleteLater()
{
    checkAccount();
}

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
    // The status is tested before the password.
    if (!isActiveElseReply(user))
        return;
    // Never by hashing the typed password again: stored hashes are salted.
    auto* task = new LoginPasswordCheckTask(m_request.password(), user.passwordHash());
    const QString checkedHash = user.passwordHash();
    connect(task, &LoginPasswordCheckTask::finished, this,
            [this, checkedHash](bool isPasswordValid) { onPasswordChecked(checkedHash, isPasswordValid); });
    task->start();
}

void LoginViaLocalDatabaseRoutine::onPasswordChecked(const QString& checkedHash, bool isPasswordValid)
{
    if (m_server.isNull()) {
        deleteLater();
        return;
    }
    // The account may have changed or gone while the check ran: the answer is the one it gives now.
    const User user = findUserForLogin(m_server->engine(), m_request.userName());
    if (!isActiveElseReply(user))
        return;
    if (user.passwordHash() != checkedHash) {
        checkAccount();
        return;
    }
    if (!isPasswordValid) {
        replyWithError(LoginResponseStatus::InvalidPasswordError);
        return;
    }

    UserSession* session = findUserSessionForMobileDevice(user.userId(), m_request.clientType(),
                                                          m_request.clientDeviceToken(), m_server);
    if (session == nullptr) {
        session = m_server->userSessionPool()->createUserSession(
            user.userId(), UserSessionUtil::generateUserSessionId(), m_request.clientType(),
            m_request.clientDeviceToken(), QString(), QByteArray(), m_request.isClientSignedByProductionCertificate());
    }
    emit done(LoginResponse(m_request.requestId(), LoginResponseStatus::Success, session->userSessionId(),
                            user.userId(), m_server->config().isCloudModeEnabled()),
              session);
    deleteLater();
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

void LoginViaLocalDatabaseRoutine::replyWithError(const LoginResponseStatus& status)
{
    emit done(LoginResponse(m_request.requestId(), status, QByteArray(), -1, m_server->config().isCloudModeEnabled()),
              nullptr);
    deleteLater();
}

}  // namespace network_message_processor_impl
