/*
 * Follows a message from its arrival to its outcome: served by a handler, relayed, refused for
 * lack of a login or a right, or served by nobody. Most tests send it over a connection with
 * exchange() and examine what comes back, together with the log and the session's expiry time. The
 * last two call the processor directly, one through the meta object and one through dispatch(),
 * which shows the decision itself for connections and for Web API callers. Expected texts are
 * built from the messages' own toString(), so they follow the messages used.
 */
#include "ProcessorServerFixture.h"

#include "LogCapture.h"
#include "NetworkMessageStatistician.h"
#include "NetworkMessageClasses.h"
#include "ProcessorTestData.h"
#include "RequestHandler.h"
#include "TcpConnection.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"

#include <QDateTime>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// The full explanation is this prefix followed by the toString() of the refused message.
const QString loginFirst = QStringLiteral("You need to login first to perform this action: ");

QString deniedLine(const QString& operation, const QString& user, const QString& reason)
{
    // The three values are filled in by one arg() call, so a percent sign inside a reason is not
    // taken for a placeholder.
    return QStringLiteral("Permission denied, operation '%1', user '%2', denial reason: '%3'")
        .arg(operation, user, reason);
}

// Keeps only the permission lines, so that other warnings do not disturb the comparison with the
// expected list.
QStringList deniedLines(const LogCapture& log)
{
    return log.messages(QtWarningMsg).filter(QStringLiteral("Permission denied, operation"));
}

// The type is checked before the cast because staticCast itself checks nothing. For other messages
// the result is empty, which a comparison with an expected text then reports.
QString explanationOf(const QSharedPointer<NetworkMessage>& message)
{
    return message->type() == NetworkMessageType::ServerErrorEvent
               ? message.staticCast<ServerErrorEvent>()->explanation()
               : QString();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DispatchTest : public ProcessorServerFixture
{
};

// Goes through the ways a message can fail to be served and checks the form of the answer, its
// text and the log line for each.
TEST_F(DispatchTest, RefusalsAreAnsweredOnTheConnectionAndLogged)
{
    startServer();
    const Client anonymous = connectClient();
    const Client outsider = connectClient(4);

    const CreateTextMessageRequest createText(41, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                              QStringLiteral("hi"), QByteArray());
    const TypingStateBroadcast typing(4, 10, true, -1, -1);
    const PresenceStatusChangedEvent presence(QMap<qint64, PresenceStatus>{{4, PresenceStatus::Available}});
    const ServerHealthRequest health(43);
    const SendInviteRequest invite(44, 10, 3);
    const UdpPingRequest udpPing(45);
    // The message's own text is part of the reason, so it appears both in the answer and in the
    // log.
    const QString unexpected = QStringLiteral("PermissionManager: Unexpected NetworkMessage: ") + presence.toString();

    struct Case
    {
        const char* label;
        // Clients and messages are held by reference, so they are declared before the table and
        // outlive it.
        const Client& client;
        const NetworkMessage& message;
        NetworkMessageType answerType;
        QString text;
        QStringList logLines;
    };
    // A refused request whose response can carry an error gets that response; other messages get a
    // ServerErrorEvent. The reason "Not specified" appears only in the log, and the client reads a
    // bare "Permission denied."; other reasons are added after a colon. A missing login or a
    // missing handler writes no permission line.
    const QList<Case> cases = {
        {"text before login", anonymous, createText, NetworkMessageType::ServerErrorEvent,
         loginFirst + createText.toString(), {}},
        {"typing before login", anonymous, typing, NetworkMessageType::ServerErrorEvent,
         loginFirst + typing.toString(), {}},
        {"text without the right", outsider, createText, NetworkMessageType::CreateTextMessageResponse,
         QStringLiteral("Permission denied."),
         {deniedLine(QStringLiteral("CreateTextMessageRequest"), QStringLiteral("outsider"),
                     QStringLiteral("Not specified"))}},
        {"typing without the right", outsider, typing, NetworkMessageType::ServerErrorEvent,
         QStringLiteral("Permission denied."),
         {deniedLine(QStringLiteral("TypingStateBroadcast"), QStringLiteral("outsider"),
                     QStringLiteral("Not specified"))}},
        {"health, no error form", outsider, health, NetworkMessageType::ServerErrorEvent,
         QStringLiteral("Permission denied: Admin rights required."),
         {deniedLine(QStringLiteral("ServerHealthRequest"), QStringLiteral("outsider"),
                     QStringLiteral("Admin rights required"))}},
        {"granted without a handler", outsider, invite, NetworkMessageType::ServerErrorEvent,
         QStringLiteral("Unhandled case: 248"), {}},
        {"a client-sent event", outsider, presence, NetworkMessageType::ServerErrorEvent,
         QStringLiteral("Permission denied: ") + unexpected + QLatin1Char('.'),
         {deniedLine(QStringLiteral("PresenceStatusChangedEvent"), QStringLiteral("outsider"), unexpected)}},
        {"datagram request", outsider, udpPing, NetworkMessageType::UdpPingResponse,
         QStringLiteral("Permission denied: Unsupported Protocol."),
         {deniedLine(QStringLiteral("UdpPingRequest"), QStringLiteral("outsider"),
                     QStringLiteral("Unsupported Protocol"))}},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so that the lines of one case are not counted in the next.
        LogCapture log;
        const auto received = exchange(c.client.client, c.message);
        // Exactly one message may come back: neither silence nor an additional error event.
        ASSERT_EQ(received.size(), 1) << c.label;
        const auto& answer = received.first();
        EXPECT_EQ(answer->type(), c.answerType) << c.label;
        if (answer->isResponse()) {
            const auto* response = static_cast<const Response*>(answer.data());
            // The answer is a response, so the message sent was a request and can be cast to one.
            EXPECT_EQ(response->requestId(), static_cast<const Request&>(c.message).requestId()) << c.label;
            EXPECT_EQ(response->error().errorText(), c.text) << c.label;
        } else {
            EXPECT_EQ(explanationOf(answer), c.text) << c.label;
        }
        EXPECT_EQ(deniedLines(log), c.logLines) << c.label;
        // A refusal leaves the connection open, which the later rows also need because they share
        // the two clients.
        EXPECT_TRUE(c.client.client->isConnected()) << c.label;
    }
}

// A handshake needs no login. On a logged-in connection it must be served without counting as
// activity of the session.
TEST_F(DispatchTest, NoLoginRequestsAreServedAlsoOnALoggedInConnectionWithoutTouchingTheSession)
{
    startServer();
    const Client member = connectClient(3);
    UserSession* session = sessionOf(member);
    ASSERT_NE(session, nullptr);
    const qint64 accessed = session->expirer()->lastAccessedByClientUtcMillis();
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // Waits until the clock has moved on. Otherwise an update of the access time could fall into
    // the same millisecond and look like no update.
    ASSERT_TRUE(waitFor([&] { return QDateTime::currentMSecsSinceEpoch() > start + 1; }));

    const auto received = exchange(member.client, HandshakeRequest(51, 20, HostPort(), FlatSet<short>()));
    ASSERT_EQ(received.size(), 1);
    ASSERT_EQ(received.first()->type(), NetworkMessageType::HandshakeResponse);
    EXPECT_EQ(received.first().staticCast<HandshakeResponse>()->requestId(), 51);
    // The connection has taken over version 20 from the request, so the handshake was really
    // processed.
    EXPECT_EQ(member.connection->clientProtocolVersion(), 20);
    EXPECT_EQ(session->expirer()->lastAccessedByClientUtcMillis(), accessed);
}

// Keeps a session alive by messages alone for longer than its time-out, then stops sending and
// waits for it to end.
TEST_F(DispatchTest, EveryMessageOfALoggedInConnectionRestartsTheSessionExpiry)
{
    CalyteServerIntervals intervals;
    // The time-out of 1 passed to startServer() is counted in units of 300 ms here, so the session
    // ends after about 300 ms without a message.
    intervals.sessionTimeoutSecondMillis = 300;
    startServer(intervals, 1);
    const Client mobile = connectClient(3, ClientType::Android);
    // QPointer becomes null when the session is deleted, so its end can be seen without touching a
    // dangling pointer.
    QPointer<UserSession> session = sessionOf(mobile);
    ASSERT_FALSE(session.isNull());

    // Granted and refused messages alike, for more than twice the time-out.
    const ServerHealthRequest refused(61);
    const SendInviteRequest granted(62, 10, 4);
    const QList<const NetworkMessage*> messages = {&refused, &granted};
    // 700 ms is more than two time-outs of 300 ms, so the session survives only if messages really
    // restart the expiry.
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 700;
    int sent = 0;
    while (QDateTime::currentMSecsSinceEpoch() < until) {
        const qint64 before = session->expirer()->lastAccessedByClientUtcMillis();
        // The pause stays well below the time-out, and it moves the clock on so that the new
        // access time can be strictly later than the old one.
        test_support::processEventsFor(100);
        // Even counts send the refused request and odd counts the granted one, so both kinds have
        // to restart the expiry.
        ASSERT_EQ(exchange(mobile.client, *messages.at(sent % 2)).size(), 1);
        ASSERT_FALSE(session.isNull()) << "after " << sent << " messages";
        EXPECT_GT(session->expirer()->lastAccessedByClientUtcMillis(), before);
        ++sent;
    }
    // Left alone, it ends, and with it its connection.
    EXPECT_TRUE(waitFor([&] { return session.isNull(); }, 3000));
    EXPECT_TRUE(mobile.client->waitForDisconnected());
}

// Having a session id is not enough: the session behind it must still exist.
TEST_F(DispatchTest, AConnectionBoundToASessionThatHasEndedCountsAsNotLoggedIn)
{
    startServer();
    const Client bound = connectClient();
    // No session has this id, which puts the connection in the same position as one whose session
    // is gone.
    bound.connection->setUserSessionId(QByteArray(32, 'e'));
    const ServerHealthRequest health(71);
    const auto received = exchange(bound.client, health);
    ASSERT_EQ(received.size(), 1);
    // The text is the one a connection without any login gets.
    EXPECT_EQ(explanationOf(received.first()), loginFirst + health.toString());
}

TEST_F(DispatchTest, EveryDispatchedMessageIsTimedUnderItsType)
{
    startServer();
    const Client outsider = connectClient(4);
    // Looked up by object name, which also tells the one for TCP from others of the same class.
    auto* statistician = m_server->findChild<NetworkMessageStatistician*>(
        QStringLiteral("[TCP] NetworkMessageStatistician"));
    ASSERT_NE(statistician, nullptr);
    // The handshake of the connection's set-up is in the table too; start a fresh one.
    ASSERT_TRUE(QMetaObject::invokeMethod(statistician, "dump"));

    // Both requests are refused, as the outsider is no admin, so the count of 2 below shows that
    // refused messages are timed as well.
    ASSERT_EQ(exchange(outsider.client, ServerHealthRequest(91)).size(), 1);
    ASSERT_EQ(exchange(outsider.client, ServerHealthRequest(92)).size(), 1);
    // Created after the first dump, so that only the second one is captured.
    LogCapture log;
    ASSERT_TRUE(QMetaObject::invokeMethod(statistician, "dump"));
    const QStringList lines = log.messages(QtDebugMsg).filter(QStringLiteral("[TCP] NetworkMessageStatistician["));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("ServerHealthRequest:2:"))) << lines.first().toStdString();
    // The test sends no ping itself; the two counted here match the two exchanges, one for each.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("TcpPingRequest:2:"))) << lines.first().toStdString();
}

TEST_F(DispatchTest, StatelessRequestsAreUnsupportedThroughTheMetaObject)
{
    startServer();
    // Starts with a response and an empty text, the opposite of what is expected, so the checks
    // below pass only if the call has overwritten it.
    RequestResult result(QSharedPointer<Response>(new TcpPingResponse(1, 2, 3)), QString());
    const ServerHealthRequest request(81);
    // A direct call is needed because a queued one could not hand back a return value.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_processor, "handleStatelessRequest", Qt::DirectConnection,
                                          Q_RETURN_ARG(RequestResult, result),
                                          Q_ARG(const client_server_protocol::Request&, request), Q_ARG(qint64, 1)));
    EXPECT_TRUE(result.response().isNull());
    EXPECT_EQ(result.text(), QStringLiteral("Unsupported"));
}

// One order for both kinds of requester: what needs no login is served before a login is asked
// for, the login before the row's rule, the rule before the handler. They differ only where the
// Web API holds a request to the entities it names, and in that relays need a connection.
TEST_F(DispatchTest, ConnectionsAndWebApiCallersMeetTheStepsInOneOrder)
{
    using Kind = DispatchOutcome::Kind;
    using processor_test::Member;
    using processor_test::Missing;
    using processor_test::OpenRoom;
    using processor_test::Outsider;
    startServer();
    const Client anonymous = connectClient();
    const Client member = connectClient(Member);
    const Client outsider = connectClient(Outsider);
    const QHostAddress address(QStringLiteral("192.0.2.7"));
    const QString connectionKey = QStringLiteral("web-7");
    // Builds a caller without a connection: it is described by user, session id, address and key.
    // A user id of -1 means not logged in and goes with an empty session id.
    const auto webApiCaller = [&](qint64 userId) {
        return Requester::ofWebApiCaller(userId, userId == -1 ? QByteArray() : QByteArray(32, 's'), address,
                                         connectionKey, nullptr);
    };

    const TcpPingRequest ping(1, 1000, 0);
    const ServerHealthRequest health(2);
    const SendInviteRequest invite(3, OpenRoom, Member);
    // Names a message that does not exist. A connection gets as far as the handler with it, while
    // a Web API caller is refused with NotFound.
    const SetTextMessagesReadTimestampsRequest readMissing(4, QList<qint64>{Missing}, QList<qint64>{});
    const TypingStateBroadcast typing(Member, OpenRoom, true, -1, -1);

    struct Case
    {
        const char* label;
        const NetworkMessage& message;
        const Client& client;
        // The user both requesters act as; -1 where the connection has no login.
        qint64 userId;
        Kind connectionOutcome;
        Kind webApiOutcome;
        // Read only for rows that expect a refusal, so the others leave the default.
        PermissionOutcome::Kind refusal = PermissionOutcome::Kind::Permitted;
    };
    // The rows come in the order of the steps. For example, the health request stops at the login
    // for the anonymous client and at the rule for the outsider. Only the last two rows differ
    // between the two kinds of requester.
    const QList<Case> cases = {
        {"login-free, before a login", ping, anonymous, -1, Kind::Handler, Kind::Handler},
        {"login-free, after a login", ping, member, Member, Kind::Handler, Kind::Handler},
        {"the login before the rule", health, anonymous, -1, Kind::NeedsLogin, Kind::NeedsLogin},
        {"the rule before the handler", health, outsider, Outsider, Kind::Refused, Kind::Refused,
         PermissionOutcome::Kind::Forbidden},
        {"granted, served by nobody", invite, outsider, Outsider, Kind::Unserved, Kind::Unserved},
        {"a named message that does not exist", readMissing, member, Member, Kind::Handler, Kind::Refused,
         PermissionOutcome::Kind::NotFound},
        {"a relayed message", typing, member, Member, Kind::Relayed, Kind::Unserved},
    };
    // Each row is dispatched twice, once as the connection and once as a Web API caller with the
    // same user.
    for (const Case& c : cases) {
        const QList<std::pair<Requester, Kind>> requesters = {
            {Requester::ofConnection(c.client.connection), c.connectionOutcome},
            {webApiCaller(c.userId), c.webApiOutcome},
        };
        for (const auto& [requester, expected] : requesters) {
            const std::string label = std::string(c.label) + ", " + requester.toString().toStdString();
            const DispatchOutcome outcome = m_processor->dispatch(c.message, requester);
            EXPECT_EQ(outcome.kind(), expected) << label << ": " << outcome.toString().toStdString();
            if (outcome.kind() == Kind::Refused) {
                EXPECT_EQ(outcome.refusal().kind(), c.refusal) << label;
            }
            // The caller owns the handler in the outcome, so it is taken over here and deleted at
            // the end of the pass. Outcomes without a handler give null and have nothing more to
            // check.
            const std::unique_ptr<RequestHandler> handler(outcome.handler());
            if (handler == nullptr)
                continue;
            // What a login-free handler is served with, whoever asks.
            const bool isLoginFree = c.message.type() == NetworkMessageType::TcpPingRequest;
            // A logged-in member's ping is also handled with user id -1: messages that need no
            // login do not carry the requester's identity to the handler.
            EXPECT_EQ(handler->userId(), isLoginFree ? -1 : c.userId) << label;
            if (requester.kind() == Requester::Kind::Connection) {
                EXPECT_EQ(handler->connectionId(), c.client.connection->connectionId()) << label;
            } else {
                // Without a connection the handler has an empty connection id, and it knows the
                // requester by address and connection key instead.
                EXPECT_TRUE(handler->connectionId().isEmpty()) << label;
                EXPECT_EQ(handler->requesterAddress(), address) << label;
                EXPECT_EQ(handler->requesterConnectionKey(), connectionKey) << label;
            }
        }
    }
}

}  // namespace
