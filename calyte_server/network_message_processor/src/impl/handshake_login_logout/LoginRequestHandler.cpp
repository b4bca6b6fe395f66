#include "LoginRequestHandler.h"

#include "CalyteServer.h"
#include "DirectoryServerOptions.h"
#include "Engine.h"
#include "LoginViaDirectoryServerRoutine.h"
#include "LoginViaLocalDatabaseRoutine.h"
#include "ServerPropertyEngine.h"
#include "ThrottledPasswordCheck.h"
#include "TcpConnection.h"
#include "UdpCryptKeyChangedEvent.h"
#include "UserSession.h"

#include <QTimer>

using namespace client_server_protocol;

namespace network_message_processor_impl {

void LoginRequestHandler::startAndDeleteLater()
{
    QTimer::singleShot(0, this, &LoginRequestHandler::doStartLoginRoutine);
}

void LoginRequestHandler::doStartLoginRoutine()
{
    // An unmarked local account under the typed name or its lower-case form logs in locally, so
    // that no directory entry takes it over.
    const User user = LoginViaLocalDatabaseRoutine::findUserForLogin(server()->engine(), m_request.userName());
    const DirectoryServerOptions options = server()->engine()->serverPropertyEngine()->directoryServerOptions();
    const LoginRequester requester{requesterConnectionKey(), requesterConnectionObject(),
                                   ThrottledPasswordCheck::sourceOf(requesterAddress())};
    if (options.isDirectoryServerEnabled() && (user.isNull() || user.properties().isUserFromDirectoryServer())) {
        auto* routine = new LoginViaDirectoryServerRoutine(m_request, server(), requester);
        connect(routine, &LoginViaDirectoryServerRoutine::done, this, &LoginRequestHandler::onLoginRoutineDone);
        routine->startAndDeleteLater();
        return;
    }
    auto* routine = new LoginViaLocalDatabaseRoutine(m_request, server(), requester);
    connect(routine, &LoginViaLocalDatabaseRoutine::done, this, &LoginRequestHandler::onLoginRoutineDone);
    routine->startAndDeleteLater();
}

void LoginRequestHandler::onLoginRoutineDone(const LoginResponse& response, UserSession* session, bool isSessionNew)
{
    if (session == nullptr || connectionId().isEmpty()) {
        finalize(new LoginResponse(response));
        return;
    }

    // A connection keeps its first binding: a login on one bound to another session would be
    // served as that session's user. A session made for a connection that has gone would never
    // end. Either way the session this login made ends, a reused one stays.
    TcpConnection* connection = findRequesterConnection();
    if (connection == nullptr
        || (!connection->userSessionId().isEmpty() && connection->userSessionId() != session->userSessionId())) {
        if (isSessionNew)
            session->deleteLater();
        finalize(new LoginResponse(response.requestId(), LoginResponseStatus::UnknownError, QByteArray(), -1,
                                   response.isCloudModeEnabled()));
        return;
    }

    finalize(new LoginResponse(response));
    if (connection->userSessionId().isEmpty())
        connection->setUserSessionId(session->userSessionId());
    if (!session->udpCryptKey().isEmpty())
        connection->sendToClient(UdpCryptKeyChangedEvent(session->udpCryptKey()));
}

CALYTE_REQUEST_HANDLER(LoginRequestHandler)

}  // namespace network_message_processor_impl
