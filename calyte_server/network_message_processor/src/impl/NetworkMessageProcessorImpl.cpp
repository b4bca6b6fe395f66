#include "NetworkMessageProcessorImpl.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "LogRateLimiter.h"
#include "ServerErrorEvent.h"
#include "NetworkMessageStatistician.h"
#include "PermissionChecker.h"
#include "RequestHandler.h"
#include "RequestHandlerFactory.h"
#include "RequestRows.h"
#include "TcpConnection.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

const char* const PermissionDeniedLogFormat = "Permission denied, operation '%1', user '%2', denial reason: '%3'";

}  // namespace

NetworkMessageProcessorImpl::NetworkMessageProcessorImpl(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_statistician(new NetworkMessageStatistician(this))
{
    m_statistician->setObjectName(QStringLiteral("[TCP] NetworkMessageStatistician"));
}

RequestHandler* NetworkMessageProcessorImpl::tryCreateRequestHandler(const Request& request)
{
    return RequestHandlerFactory::tryCreateRequestHandler(request, m_server, QByteArray());
}

RequestHandler* NetworkMessageProcessorImpl::tryCreateRequestHandler(const Request& request, qint64 userId,
                                                                     const QByteArray& userSessionId)
{
    return RequestHandlerFactory::tryCreateRequestHandler(request, userId, userSessionId, m_server, QByteArray());
}

Permission NetworkMessageProcessorImpl::checkPermission(const NetworkMessage& message, qint64 userId)
{
    return checkPermission(message, userId, requestRowOf(message.type()));
}

Permission NetworkMessageProcessorImpl::checkPermission(const NetworkMessage& message, qint64 userId,
                                                        const RequestRow& row)
{
    return logged(message, userId, PermissionChecker(userId, m_server->engine()).checkPermission(message, row));
}

PermissionOutcome NetworkMessageProcessorImpl::checkRequestPermission(const NetworkMessage& message, qint64 userId)
{
    const PermissionChecker checker(userId, m_server->engine());
    const Permission permission =
        logged(message, userId, checker.checkWebApiPermission(message, requestRowOf(message.type())));
    return PermissionChecker::outcomeOf(permission);
}

Permission NetworkMessageProcessorImpl::logged(const NetworkMessage& message, qint64 userId,
                                               const Permission& permission) const
{
    if (permission.isGranted())
        return permission;
    // A client may ask for what it may not as often as it likes.
    static LogRateLimiter limiter(QStringLiteral("Permissions denied"));
    if (!limiter.allow())
        return permission;
    const QString reason =
        permission.denialReason().isEmpty() ? QStringLiteral("Not specified") : permission.denialReason();
    qWarning().noquote() << QString::fromLatin1(PermissionDeniedLogFormat)
                                .arg(message.type().name(),
                                     m_server->engine()->userEngine()->findUserByUserId(userId).userName(), reason);
    return permission;
}

RequestResult NetworkMessageProcessorImpl::handleStatelessRequest(const Request& request, qint64 userId)
{
    Q_UNUSED(request)
    Q_UNUSED(userId)
    return RequestResult(QSharedPointer<Response>(), QStringLiteral("Unsupported"));
}

void NetworkMessageProcessorImpl::onNetworkMessage(const NetworkMessage& networkMessage, TcpConnection* connection)
{
    m_statistician->onProcessingStarted();
    processNetworkMessage(networkMessage, connection);
    m_statistician->onProcessingFinished(networkMessage.type());
}

void NetworkMessageProcessorImpl::processNetworkMessage(const NetworkMessage& message, TcpConnection* connection)
{
    const auto* request = message.isRequest() ? static_cast<const Request*>(&message) : nullptr;
    const RequestRow& row = requestRowOf(message.type());

    // Served before any login, also on a logged-in connection.
    if (request != nullptr) {
        if (RequestHandler* handler = RequestHandlerFactory::tryCreateRequestHandler(
                row, false, *request, -1, QByteArray(), m_server, connection->connectionId())) {
            start(handler, connection);
            return;
        }
    }

    // A session that has ended since it was bound is gone from the pool.
    UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(connection->userSessionId());
    if (session == nullptr) {
        connection->sendToClient(
            ServerErrorEvent(QStringLiteral("You need to login first to perform this action: ") + message.toString()));
        return;
    }

    // Refused messages count as activity too.
    session->expirer()->onUserSessionAccessedByClient();

    const Permission permission = checkPermission(message, session->userId(), row);
    if (permission.isDenied()) {
        if (request != nullptr) {
            const QSharedPointer<Response> errorResponse =
                NetworkMessage::createErrorResponse(*request, ResponseError(permission.displayText()));
            if (!errorResponse.isNull()) {
                connection->sendToClient(*errorResponse);
                return;
            }
        }
        connection->sendToClient(ServerErrorEvent(permission.displayText()));
        return;
    }

    if (request != nullptr) {
        if (RequestHandler* handler = RequestHandlerFactory::tryCreateRequestHandler(
                row, true, *request, session->userId(), session->userSessionId(), m_server,
                connection->connectionId())) {
            start(handler, connection);
            return;
        }
    }

    if (row.relay != nullptr) {
        row.relay(message, m_server, session, connection);
        return;
    }

    // Granted, but nobody serves it.
    connection->sendToClient(
        ServerErrorEvent(QStringLiteral("Unhandled case: ") + QString::number(int(message.type().value()))));
}

void NetworkMessageProcessorImpl::start(RequestHandler* handler, TcpConnection* connection)
{
    connect(handler, &RequestHandler::responseCreated, connection, &TcpConnection::sendToClientWithDeletion);
    handler->startAndDeleteLater();
}

}  // namespace network_message_processor_impl
