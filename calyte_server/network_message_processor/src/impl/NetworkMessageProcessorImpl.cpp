/*
 * Takes each message from its requester to an outcome and, for native connections, sends that
 * outcome back. dispatch() decides without answering refusals itself: it tries the handler that
 * needs no login, then resolves the user, checks the permission, and only then tries the handler
 * that needs a login or the relay. processNetworkMessage() turns the outcome into a started
 * handler, an error response or an error event. A handler in an outcome has not been started:
 * whoever called dispatch() must connect to it and start it, as start() does here.
 */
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

// Filled in logged() with the message's type name, the user's name and the reason, in this order.
const char* const PermissionDeniedLogFormat = "Permission denied, operation '%1', user '%2', denial reason: '%3'";

}  // namespace

NetworkMessageProcessorImpl::NetworkMessageProcessorImpl(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_statistician(new NetworkMessageStatistician(this))
{
    // The statistician is a child of this object and is deleted with it.
    m_statistician->setObjectName(QStringLiteral("[TCP] NetworkMessageStatistician"));
}

RequestHandler* NetworkMessageProcessorImpl::tryCreateRequestHandler(const Request& request)
{
    // The empty connection id means that the handler has no native connection:
    // findRequesterConnection() gives null and sendToRequester() does nothing.
    return RequestHandlerFactory::tryCreateRequestHandler(request, m_server, QByteArray());
}

RequestHandler* NetworkMessageProcessorImpl::tryCreateRequestHandler(const Request& request, qint64 userId,
                                                                     const QByteArray& userSessionId)
{
    return RequestHandlerFactory::tryCreateRequestHandler(request, userId, userSessionId, m_server, QByteArray());
}

RequestHandler* NetworkMessageProcessorImpl::tryCreateRequestHandler(const RequestRow& row, bool needsLogin,
                                                                     const Request& request, qint64 userId,
                                                                     const QByteArray& userSessionId,
                                                                     const Requester& requester) const
{
    // Null for a Web API caller, which then gets an empty connection id and, below, its own
    // address, key and connection object.
    const TcpConnection* connection = requester.connection();
    RequestHandler* handler =
        RequestHandlerFactory::tryCreateRequestHandler(row, needsLogin, request, userId, userSessionId, m_server,
                                                       connection != nullptr ? connection->connectionId() : QByteArray());
    // A login's password check is throttled per connection and address, and a Web API caller's
    // connection is none of the server's native ones.
    if (handler != nullptr && connection == nullptr)
        handler->setRequesterAddress(requester.address(), requester.connectionKey(), requester.callerConnection());
    return handler;
}

Permission NetworkMessageProcessorImpl::checkPermission(const NetworkMessage& message, qint64 userId,
                                                        const RequestRow& row, Requester::Kind kind)
{
    // Made anew for each message, so a right granted or withdrawn in the engine counts from the
    // next message on.
    const PermissionChecker checker(userId, m_server->engine());
    return logged(message, userId,
                  kind == Requester::Kind::WebApiCaller ? checker.checkWebApiPermission(message, row)
                                                        : checker.checkPermission(message, row));
}

Permission NetworkMessageProcessorImpl::logged(const NetworkMessage& message, qint64 userId,
                                               const Permission& permission) const
{
    // Granted permissions leave before the limiter, so that they do not use up the allowance meant
    // for denials.
    if (permission.isGranted())
        return permission;
    // A client may ask for what it may not as often as it likes.
    static LogRateLimiter limiter(QStringLiteral("Permissions denied"));
    // Only the log line is dropped; the denial itself is returned all the same.
    if (!limiter.allow())
        return permission;
    const QString reason =
        permission.denialReason().isEmpty() ? QStringLiteral("Not specified") : permission.denialReason();
    // The three values go into one arg() call, which replaces the placeholders in a single pass: a
    // user name containing "%3" is not taken for a placeholder.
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
    // The two calls bracket the dispatch and the handler's start. A handler that answers later has
    // returned by then, and its waiting is not measured.
    m_statistician->onProcessingStarted();
    processNetworkMessage(networkMessage, connection);
    m_statistician->onProcessingFinished(networkMessage.type());
}

DispatchOutcome NetworkMessageProcessorImpl::dispatch(const NetworkMessage& message, const Requester& requester)
{
    // Null for a message that is not a request; such a message can only be relayed, refused or
    // left unserved, as handlers are made from requests.
    const auto* request = message.isRequest() ? static_cast<const Request*>(&message) : nullptr;
    const RequestRow& row = requestRowOf(message.type());

    // Served before any login, also to a logged-in requester.
    if (request != nullptr) {
        // Passes user id -1 and no session id, even for a logged-in requester, so a handler made
        // here cannot tell who is logged in. A row that needs a login gives null and goes on
        // below.
        if (RequestHandler* handler = tryCreateRequestHandler(row, false, *request, -1, QByteArray(), requester))
            return DispatchOutcome::handler(handler);
    }

    // The values of a Web API caller. For a native connection they are replaced by those of its
    // session.
    qint64 userId = requester.userId();
    QByteArray userSessionId = requester.userSessionId();
    UserSession* session = nullptr;
    // The session is looked up for every message and not remembered, so a session that was ended
    // elsewhere stops working with the very next message.
    if (const TcpConnection* connection = requester.connection()) {
        // A session that has ended since it was bound is gone from the pool.
        session = m_server->userSessionPool()->findUserSessionByUserSessionId(connection->userSessionId());
        if (session == nullptr)
            return DispatchOutcome::needsLogin();
        // Refused messages count as activity too.
        session->expirer()->onUserSessionAccessedByClient();
        userId = session->userId();
        userSessionId = session->userSessionId();
    } else if (userId == -1) {
        // A Web API caller without a login. The test is on the user id and not the session id,
        // which is also empty for a caller with an access token.
        return DispatchOutcome::needsLogin();
    }

    // Must stay ahead of both the handler and the relay below: neither path checks the row's rule
    // again in this method.
    const Permission permission = checkPermission(message, userId, row, requester.kind());
    if (permission.isDenied())
        return DispatchOutcome::refused(permission);

    if (request != nullptr) {
        // The second try on the same row, now with the user and session found above.
        if (RequestHandler* handler = tryCreateRequestHandler(row, true, *request, userId, userSessionId, requester))
            return DispatchOutcome::handler(handler);
    }

    // Relays answer on a native connection, which only a session's requester has.
    if (row.relay != nullptr && session != nullptr) {
        // The relay runs within this call and deals with the answer itself, which is why the
        // caller sends nothing for a relayed outcome.
        row.relay(message, m_server, session, requester.connection());
        return DispatchOutcome::relayed();
    }
    return DispatchOutcome::unserved();
}

void NetworkMessageProcessorImpl::processNetworkMessage(const NetworkMessage& message, TcpConnection* connection)
{
    const DispatchOutcome outcome = dispatch(message, Requester::ofConnection(connection));
    switch (outcome.kind()) {
    case DispatchOutcome::Kind::Handler:
        start(outcome.handler(), connection);
        return;
    case DispatchOutcome::Kind::Relayed:
        return;
    case DispatchOutcome::Kind::NeedsLogin:
        connection->sendToClient(
            ServerErrorEvent(QStringLiteral("You need to login first to perform this action: ") + message.toString()));
        return;
    case DispatchOutcome::Kind::Refused: {
        const QString text = outcome.permission().displayText();
        // A refused request is answered with an error response made from the request, so that the
        // client gets an answer to what it asked; the general error event is the fallback.
        if (message.isRequest()) {
            const QSharedPointer<Response> errorResponse =
                NetworkMessage::createErrorResponse(static_cast<const Request&>(message), ResponseError(text));
            // Null when no error response could be made for this request; the text then goes out
            // as an event below.
            if (!errorResponse.isNull()) {
                connection->sendToClient(*errorResponse);
                return;
            }
        }
        connection->sendToClient(ServerErrorEvent(text));
        return;
    }
    case DispatchOutcome::Kind::Unserved:
        // Names the type by its number, the value the client and the server share.
        connection->sendToClient(
            ServerErrorEvent(QStringLiteral("Unhandled case: ") + QString::number(int(message.type().value()))));
        return;
    }
}

void NetworkMessageProcessorImpl::start(RequestHandler* handler, TcpConnection* connection)
{
    // Connected before the start, because the default startAndDeleteLater() answers within the
    // call and finalize() deletes a response nobody listens for. If the connection is deleted
    // while the handler waits, Qt drops this link and the late response is freed the same way.
    connect(handler, &RequestHandler::responseCreated, connection, &TcpConnection::sendToClientWithDeletion);
    // The request counts against its connection's bound until its handler is gone.
    connection->holdDeliveredMessage(handler);
    // The last use of the handler here: it may already have answered and scheduled its deletion
    // when this returns.
    handler->startAndDeleteLater();
}

}  // namespace network_message_processor_impl
