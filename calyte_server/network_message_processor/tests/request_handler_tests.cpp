/*
 * Holds the table of requests against the handler factory and the permission checker, and then
 * checks how handlers live and end. The rows of CALYTE_REQUEST_ROWS are expanded into lines for
 * served requests and a list of relayed messages, and the first test runs each of them through the
 * factory or the checker. The later tests cover types that yield no handler, handlers made without
 * a connection, and handlers that delete themselves when there is no answer or no requester left.
 */
#include "ProcessorServerFixture.h"

#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "PermissionChecker.h"
#include "RequestHandler.h"
#include "RequestHandlerFactory.h"
#include "RequestRows.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"

#include <QPointer>
#include <QSet>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using network_message_processor_impl::RequestHandler;
using network_message_processor_impl::RequestHandlerFactory;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

struct Line
{
    int type;
    // Qualified with the namespace, because it is compared with a demangled class name.
    QString handlerClassName;
    // Tells which factory overload must make the handler: the one taking a user and session id, or
    // the one without them.
    bool isLoginTable;
    // Makes a fresh default-built request on each call, so lines can be copied without sharing a
    // request.
    std::function<QSharedPointer<Request>()> request;
};

// A row of a request with a handler becomes a line; a row of another message a relayed message.
template <typename Message>
void addRow(QList<Line>& lines, QList<QSharedPointer<NetworkMessage>>& relayed, const QString& handler, bool isLogin)
{
    // The branch not taken is discarded at compile time. A plain if would not compile for a
    // relayed message, which cannot be turned into a pointer to Request.
    if constexpr (std::is_base_of_v<Request, Message>) {
        // A request marked Unserved ends up in neither list.
        if (handler != QStringLiteral("Unserved"))
            lines.append({int(MessageTypeOf<Message>::type),
                          QStringLiteral("network_message_processor_impl::") + handler, isLogin,
                          [] { return QSharedPointer<Request>(new Message()); }});
    } else {
        relayed.append(QSharedPointer<NetworkMessage>(new Message()));
    }
}

void expandRows(QList<Line>& lines, QList<QSharedPointer<NetworkMessage>>& relayed)
{
// Turns the words of a row into strings: a login column reading Login gives true, anything else
// false, and the handler name becomes text that addRow prefixes with the namespace. The rule
// column is not used here.
#define CALYTE_ADD_ROW(Message, login, rule, Handler) \
    addRow<Message>(lines, relayed, QStringLiteral(#Handler), QStringLiteral(#login) == "Login");
    CALYTE_REQUEST_ROWS(CALYTE_ADD_ROW)
#undef CALYTE_ADD_ROW
}

// Expands the whole table and keeps one half; relayMessages keeps the other.
QList<Line> handlerLines()
{
    QList<Line> lines;
    QList<QSharedPointer<NetworkMessage>> relayed;
    expandRows(lines, relayed);
    return lines;
}

QList<QSharedPointer<NetworkMessage>> relayMessages()
{
    QList<Line> lines;
    QList<QSharedPointer<NetworkMessage>> relayed;
    expandRows(lines, relayed);
    return relayed;
}

// The class a handler was made as; its handlers declare no meta-object of their own.
QString dynamicClassName(const RequestHandler& handler)
{
    // typeid on a reference to a polymorphic class gives the class the object was made as, not
    // RequestHandler. The demangled name is allocated with malloc, so it has to go to std::free. A
    // failed demangling gives an empty string, which matches no line.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(handler).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? QString::fromLatin1(name.get()) : QString();
}

// Written out by hand and not taken from the table, so that a row moved to or from the login table
// fails the test until this set is changed as well.
const QSet<int> noLoginTypes = {1, 3, 7, 78, 212, 348, 350, 352, 354};
// Types of the table's messages that are not requests. A new relayed row needs its number here.
const QSet<int> relayTypes = {46, 51, 52, 135, 166, 171};

// Answers only when told to.
class LaterHandler : public RequestHandler
{
public:
    // Neither answers nor deletes, so the handler stays alive until the test calls finalize.
    void startAndDeleteLater() override {}
};

class RequestHandlerTest : public ProcessorServerFixture
{
};

TEST_F(RequestHandlerTest, RegistryLinesKeepToTheirTables)
{
    startServer();
    const QByteArray connectionId("connection-id");
    const QByteArray sessionId(32, 's');
    // Collected so that the sets can be compared as a whole at the end: the check inside the loop
    // finds a type too many, the comparison also finds one that is missing.
    QSet<int> noLoginLines;
    for (const Line& line : handlerLines()) {
        if (!line.isLoginTable)
            noLoginLines.insert(line.type);
        const QSharedPointer<Request> request = line.request();
        ASSERT_EQ(int(request->type().value()), line.type) << line.handlerClassName.toStdString();
        // Each request is offered to both overloads. Exactly one may make a handler and the other
        // must return null, so a request cannot be served from the wrong table.
        std::unique_ptr<RequestHandler> noLogin(
            RequestHandlerFactory::tryCreateRequestHandler(*request, m_server.get(), connectionId));
        std::unique_ptr<RequestHandler> login(RequestHandlerFactory::tryCreateRequestHandler(
            *request, 3, sessionId, m_server.get(), connectionId));
        // Just a view: the two unique_ptrs above keep the ownership.
        RequestHandler* created = line.isLoginTable ? login.get() : noLogin.get();
        ASSERT_NE(created, nullptr) << line.handlerClassName.toStdString();
        EXPECT_EQ(line.isLoginTable ? noLogin.get() : login.get(), nullptr) << line.handlerClassName.toStdString();
        EXPECT_EQ(dynamicClassName(*created), line.handlerClassName);
        EXPECT_EQ(created->connectionId(), connectionId);
        EXPECT_EQ(created->server(), m_server.get());
        if (line.isLoginTable) {
            EXPECT_EQ(created->userId(), 3);
            EXPECT_EQ(created->userSessionId(), sessionId);
            // A row without its permission would be refused as an unexpected type.
            LogCapture log;
            const Permission permission = PermissionChecker(3, engine()).checkPermission(*request);
            // A denial as such is fine, since a default-built request names nothing useful. What
            // counts is the prefix, which marks a type the checker has no rule for.
            EXPECT_FALSE(permission.denialReason().startsWith(QStringLiteral("PermissionManager: ")))
                << line.handlerClassName.toStdString();
        } else {
            EXPECT_TRUE(noLoginTypes.contains(line.type)) << line.handlerClassName.toStdString();
            // -1 and an empty session id stand for a handler without a user.
            EXPECT_EQ(created->userId(), -1);
            EXPECT_TRUE(created->userSessionId().isEmpty());
        }
    }
    // Exactly these are served before a login.
    EXPECT_EQ(noLoginLines, noLoginTypes);
    // Relayed messages get no handler, but the checker must still know their types.
    for (const auto& message : relayMessages()) {
        EXPECT_TRUE(relayTypes.contains(message->type().value())) << message->type().name().toStdString();
        LogCapture log;
        EXPECT_FALSE(PermissionChecker(3, engine())
                         .checkPermission(*message)
                         .denialReason()
                         .startsWith(QStringLiteral("PermissionManager: ")));
    }
}

TEST_F(RequestHandlerTest, TypesWithoutALineYieldNoHandler)
{
    startServer();
    const QList<QSharedPointer<Request>> requests = {
        QSharedPointer<Request>(new SendInviteRequest(1, 10, 3)),
        QSharedPointer<Request>(new UdpPingRequest(1)),
        QSharedPointer<Request>(new HandshakeRequest()),
    };
    // Valid-looking login data is passed, so that the null result comes from the type and not from
    // a missing user. The factory and the processor must agree on it.
    for (const auto& request : requests) {
        EXPECT_EQ(RequestHandlerFactory::tryCreateRequestHandler(*request, 3, QByteArray(32, 's'), m_server.get(),
                                                                 QByteArray()),
                  nullptr)
            << request->type().name().toStdString();
        EXPECT_EQ(m_processor->tryCreateRequestHandler(*request, 3, QByteArray(32, 's')), nullptr);
    }
    EXPECT_EQ(m_processor->tryCreateRequestHandler(SendInviteRequest(1, 10, 3)), nullptr);
}

TEST_F(RequestHandlerTest, HandlersOfTheFacadeHaveNoConnection)
{
    startServer();
    // A possible wrong receiver: the test shows that nothing sent by the unconnected handler ends
    // up here.
    const Client member = connectClient(3);
    std::unique_ptr<RequestHandler> handler(m_processor->tryCreateRequestHandler(TcpPingRequest(1, 1000, 0)));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->userId(), -1);
    EXPECT_TRUE(handler->connectionId().isEmpty());
    EXPECT_TRUE(handler->userSessionId().isEmpty());
    EXPECT_EQ(handler->findRequesterConnection(), nullptr);
    EXPECT_EQ(handler->findRequesterSession(), nullptr);
    // Not even to a logged-in connection of the same user.
    handler->sendToRequester(ServerErrorEvent(QStringLiteral("to nobody")));
    // The handshake serves as a marker. Had the event above been delivered to this connection, it
    // would have been received along with the response, giving two messages instead of one.
    const auto received = exchange(member.client, HandshakeRequest(2, 21, HostPort(), FlatSet<short>()));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first()->type(), NetworkMessageType::HandshakeResponse);
}

TEST_F(RequestHandlerTest, AHandlerWithoutAnswerSaysSoAndDeletesItself)
{
    startServer();
    LogCapture log;
    // The plain base class, whose default handling yields no response. The QPointer turns null
    // once the handler has deleted itself, so the test must not delete it.
    QPointer<RequestHandler> handler = new RequestHandler();
    handler->init(3, m_server.get(), QByteArray(), QByteArray());
    int emitted = 0;
    // Whoever receives the signal owns the response, hence the delete. Here the signal must not
    // come at all.
    QObject::connect(handler, &RequestHandler::responseCreated, [&](Response* response) {
        ++emitted;
        delete response;
    });
    handler->startAndDeleteLater();
    EXPECT_TRUE(waitFor([&] { return handler.isNull(); }));
    EXPECT_EQ(emitted, 0);
    // Both messages in this order: first the default handling, then the missing response being
    // noticed.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("Not implemented"), QStringLiteral("response == nullptr")}));
}

TEST_F(RequestHandlerTest, AnAnswerAfterTheRequesterHasGoneIsFreed)
{
    startServer();
    const Client member = connectClient(3);
    // Copied now, because the connection object must not be used after the disconnect.
    const QByteArray connectionId = member.connection->connectionId();
    QPointer<RequestHandler> handler = new LaterHandler();
    handler->init(3, m_server.get(), connectionId, member.connection->userSessionId());
    // With the connection as receiver, Qt drops this link when the connection is destroyed, so the
    // signal has no taker later on.
    QObject::connect(handler, &RequestHandler::responseCreated, member.connection,
                     &TcpConnection::sendToClientWithDeletion);
    handler->startAndDeleteLater();
    // Shows that the lookups work while the client is connected, so the null further down is due
    // to the disconnect.
    EXPECT_EQ(handler->findRequesterConnection(), member.connection);
    EXPECT_NE(handler->findRequesterSession(), nullptr);

    member.client->socket()->disconnectFromHost();
    // The server notices the disconnect some time later. Fatal on a timeout, since the rest needs
    // the connection to be out of the pool.
    ASSERT_TRUE(waitFor(
        [&] { return m_server->tcpConnectionPool()->findConnectionByConnectionId(connectionId) == nullptr; }));
    EXPECT_EQ(handler->findRequesterConnection(), nullptr);
    handler->sendToRequester(ServerErrorEvent(QStringLiteral("gone")));
    // Nobody takes it: freed here, as the leak check at exit shows.
    handler->finalize(new TcpPingResponse(1, 2, 3));
    // finalize also disposes of the handler itself, though its startAndDeleteLater did nothing.
    EXPECT_TRUE(waitFor([&] { return handler.isNull(); }));
}

}  // namespace
