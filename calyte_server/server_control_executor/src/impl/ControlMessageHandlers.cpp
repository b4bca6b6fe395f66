/*
 * Carries out what the control server asks: it logs errors, reports where this process runs and
 * listens, and maintains administrator accounts. The handlers hold no state and reach the user
 * store, the listening address and the way back to the server through the executor they are given.
 * They run inside the executor's incomingMessage signal, so a slow handler holds up the messages
 * behind it.
 */
#include "ControlMessageHandlers.h"

#include "CalyteServerControlExecutorImpl.h"
#include "Engine.h"
#include "User.h"
#include "UserEngine.h"
#include "calyte_server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "calyte_server_control_protocol/PingResponse.h"
#include "calyte_server_control_protocol/ServerErrorEvent.h"
#include "calyte_server_control_protocol/ServerInitialInfoRequest.h"
#include "calyte_server_control_protocol/ServerInitialInfoResponse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>

namespace calyte_server_control_executor_impl {

using namespace calyte_server_control_protocol;

void ServerErrorEventHandler::handle(const ServerErrorEvent& event, CalyteServerControlExecutorImpl* executor)
{
    Q_UNUSED(executor)
    qWarning().noquote() << "Control server error:" << event.explanation();
}

void PingResponseHandler::handle(const PingResponse& response, CalyteServerControlExecutorImpl* executor)
{
    Q_UNUSED(response)
    Q_UNUSED(executor)
}

void ServerInitialInfoRequestHandler::handle(const ServerInitialInfoRequest& request,
                                             CalyteServerControlExecutorImpl* executor)
{
    const HostPort& listening = executor->listeningHostPort();
    // The request's id is echoed so that the answer can be matched to its request. The working
    // directory is read at the time of the answer.
    executor->sendToServer(ServerInitialInfoResponse(request.requestId(), QCoreApplication::applicationPid(),
                                                     QDir::currentPath(), listening.host(), listening.port()));
}

void CreateOrUpdateAdminAccountCommandHandler::handle(const CreateOrUpdateAdminAccountCommand& command,
                                                      CalyteServerControlExecutorImpl* executor)
{
    UserEngine* users = executor->engine()->userEngine();
    const User stored = users->findUserByUserName(command.userName());
    // A null user means that no account has this name.
    if (stored.isNull()) {
        UserProperties properties;
        properties.setNickname(QStringLiteral("Administrator"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A new account starts active and with the administrator flag set.
        users->createUser(User(users->nextUserId(), command.userName(), command.passwordHash(), UserStatus::Active, true,
                               properties, now, now));
        qInfo() << "Admin account created: User name: admin";
        return;
    }
    // An equal timestamp counts as already applied, so a repeated command changes nothing. With
    // 2000 stored, a command of 2000 returns here and one of 2001 goes on.
    if (stored.lastModifiedUtcMillis() >= command.lastModifiedUtcMillis())
        return;
    // The record is replaced as a whole, so every field to be kept must be copied from the stored
    // one. Just the hash and the modification time are new; the latter is what the next command is
    // compared with.
    users->updateUser(User(stored.userId(), stored.userName(), command.passwordHash(), stored.status(), stored.isAdmin(),
                           stored.properties(), stored.createdUtcMillis(), command.lastModifiedUtcMillis()));
}

}  // namespace calyte_server_control_executor_impl
