/*
 * Turns one dial request into call events and pushes. handle() sorts the requested ids into valid
 * and wrong callees, reports the wrong ones, then hands each valid id to the user overload of
 * sendIncomingCallEvent(), which passes each session to the session overload. That one chooses
 * between the live connection and sendVoIPPushNotification().
 */
#include "CallEndedEvent.h"
#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "Engine.h"
#include "IncomingDialingStartedEvent.h"
#include "LogRateLimiter.h"
#include "PushNotificationSender.h"
#include "RequestHandlerOf.h"
#include "StartOutgoingDialingRequest.h"
#include "TcpConnection.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The caller dials members of a room: each connected session of each callee rings, a session kept
// while its client is away gets a VoIP push, and every callee who cannot ring (not a member, the
// caller himself, not logged in) is reported to the caller with a CallEndedEvent, before the
// answer. Nothing is remembered of the call.
class StartOutgoingDialingRequestHandler : public RequestHandlerOf<StartOutgoingDialingRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;

private:
    void sendCalleeIsWrongErrors(const FlatSet<qint64>& wrongCalleeUserIds);
    void sendIncomingCallEvent(qint64 calleeUserId);
    void sendIncomingCallEvent(UserSession* calleeSession);
    void sendVoIPPushNotification(UserSession* calleeSession);
};

Response* StartOutgoingDialingRequestHandler::handle()
{
    // Members are read once, so the whole request is judged against the same set.
    const FlatSet<qint64> memberIds =
        server()->engine()->userToRoomRelationEngine()->userIdsByRoomId(m_request.roomId());
    FlatSet<qint64> validCallees;
    FlatSet<qint64> wrongCallees;
    // With members 1, 2 and 3, caller 1 and callees 1, 2 and 9, callee 2 is valid while 1 and 9
    // are wrong.
    for (const qint64 calleeUserId : m_request.calleeUserIds()) {
        // The caller cannot ring his own devices.
        if (memberIds.contains(calleeUserId) && calleeUserId != userId())
            validCallees.insert(calleeUserId);
        else
            wrongCallees.insert(calleeUserId);
    }
    sendCalleeIsWrongErrors(wrongCallees);
    for (const qint64 calleeUserId : validCallees)
        sendIncomingCallEvent(calleeUserId);
    // The answer carries no result per callee; wrong or logged-out callees were already reported
    // by events.
    return new StartOutgoingDialingResponse(m_request.requestId(), ResponseError());
}

void StartOutgoingDialingRequestHandler::sendCalleeIsWrongErrors(const FlatSet<qint64>& wrongCalleeUserIds)
{
    for (const qint64 calleeUserId : wrongCalleeUserIds) {
        // The callee's id goes before the reason and the caller's after it; both are plain integer
        // ids, so a swap would still compile.
        const CallEndedEvent event(m_request.roomId(), calleeUserId, CallEndReason::CalleeIsWrongError, userId());
        sendToRequester(event);
        qDebug().noquote() << "Sent:" << event.toString();
    }
}

void StartOutgoingDialingRequestHandler::sendIncomingCallEvent(qint64 calleeUserId)
{
    // An empty list means no session at all; a session that merely lacks a connection is handled
    // further down, by a push.
    const QList<UserSession*> sessions = server()->userSessionPool()->userSessionsByUserId(calleeUserId);
    if (sessions.isEmpty()) {
        const CallEndedEvent event(m_request.roomId(), calleeUserId, CallEndReason::CalleeIsNotLoggedInError,
                                   userId());
        sendToRequester(event);
        qDebug().noquote() << "Sent:" << event.toString();
        return;
    }
    // Each session is decided alone: a callee with one connected and one disconnected session gets
    // an event on the first and a push for the second.
    for (UserSession* session : sessions)
        sendIncomingCallEvent(session);
}

void StartOutgoingDialingRequestHandler::sendIncomingCallEvent(UserSession* calleeSession)
{
    TcpConnection* connection =
        ConnectionSelector(server()).findConnectionByUserSessionId(calleeSession->userSessionId());
    if (connection == nullptr) {
        sendVoIPPushNotification(calleeSession);
        return;
    }
    const IncomingDialingStartedEvent event(m_request.roomId(), userId());
    connection->sendToClient(event);
    qDebug().noquote() << "Sent:" << event.toString();
}

void StartOutgoingDialingRequestHandler::sendVoIPPushNotification(UserSession* calleeSession)
{
    // Without a token the push is skipped, and the caller is sent no event about this session.
    if (calleeSession->voIpDeviceToken().isEmpty()) {
        // Being static, the limiter is shared by all handler objects, so the message is limited
        // across calls and not per request.
        static LogRateLimiter limiter(QStringLiteral("Calls to sessions without a VoIP token"));
        if (limiter.allow())
            qCritical() << "voIpDeviceToken is empty";
        return;
    }
    server()->pushNotificationSender()->sendVoIpPushNotification(m_request.roomId(), userId(),
                                                                 calleeSession->pushDeliveryContext());
    qDebug().noquote() << "Sent VoIP push to user" << calleeSession->userId() << "for incoming call from user"
                       << userId() << "in room" << m_request.roomId();
}

CALYTE_REQUEST_HANDLER(StartOutgoingDialingRequestHandler)

}  // namespace network_message_processor_impl
