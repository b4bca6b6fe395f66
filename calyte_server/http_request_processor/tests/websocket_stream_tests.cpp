#include "AttachmentEngine.h"
#include "CalyteServer.h"
#include "CommitGate.h"
#include "Engine.h"
#include "JsonEvent.h"
#include "JsonEventFactory.h"
#include "LogCapture.h"
#include "RoomEngine.h"
#include "TestUtil.h"
#include "TextMessageEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"
#include "WebApiServerFixture.h"
#include "WebSocketServer.h"
#include "WebSocketStreamClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <atomic>
#include <functional>
#include <memory>

using namespace http_request_processor_impl;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::waitFor;
using StreamClient = test_support::WebSocketStreamClient;
using test_support::sessionCookie;

namespace {

constexpr qint64 AliceRoom = 10;
constexpr qint64 AdminRoom = 20;
constexpr qint64 SharedRoom = 30;

int openDescriptorCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

// QObject::receivers() is protected; a member pointer taken in a subclass reaches it.
struct ReceiverCount : QObject
{
    static int of(const QObject* sender, const char* signal)
    {
        return (sender->*(&ReceiverCount::receivers))(signal);
    }
};

// Rooms: 10 of alice, 20 of admin, 30 of both.
class WebSocketStreamTest : public WebApiServerFixture
{
protected:
    void SetUp() override
    {
        WebApiServerFixture::SetUp();
        QObject::connect(m_server.get(), &CalyteServer::newWebSocketConnection, m_webApi,
                         &HttpRequestProcessor::onNewWebSocketConnection);
        RoomEngine* rooms = engine()->roomEngine();
        rooms->createRoom(engine_test::testRoom(AliceRoom),
                          UserToRoomRelationSet({engine_test::testRelation(AliceId, AliceRoom)}));
        rooms->createRoom(engine_test::testRoom(AdminRoom),
                          UserToRoomRelationSet({engine_test::testRelation(AdminId, AdminRoom)}));
        rooms->createRoom(engine_test::testRoom(SharedRoom),
                          UserToRoomRelationSet({engine_test::testRelation(AdminId, SharedRoom),
                                                 engine_test::testRelation(AliceId, SharedRoom)}));
    }

    WebSocketServer* webSocketServer() const { return m_webApi->webSocketServer(); }
    UserSession* session(const QByteArray& userSessionId) const
    {
        return m_server->userSessionPool()->findUserSessionByUserSessionId(userSessionId);
    }
    TextMessage message(qint64 id, qint64 userId, qint64 roomId, qint64 parentId = 0,
                        const QString& text = QStringLiteral("hello")) const
    {
        return TextMessage(id, userId, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                           TextMessageProperties(), 1000 + id, 1000 + id);
    }
    // Opens a stream for the cookie and waits for it to be accepted.
    std::unique_ptr<StreamClient> openStream(const QByteArray& cookieHeader)
    {
        auto client = std::make_unique<StreamClient>();
        client->open(port(), cookieHeader);
        if (!client->waitForOpen() || !waitFor([this] { return webSocketServer()->connectionCount() > 0; }))
            return nullptr;
        return client;
    }
};

TEST_F(WebSocketStreamTest, CookiesDecideTheSessionAndRefusalsCloseWith1008)
{
    const QByteArray live = createSession(AliceId);
    const QByteArray dead = QByteArray(32, '\x5a');
    struct Case
    {
        const char* name;
        QByteArray cookieHeader;
        bool accepted;
    };
    const QList<Case> cases = {
        {"no cookie", QByteArray(), false},
        {"session gone", sessionCookie(dead), false},
        {"dead then live", sessionCookie(dead) + "; " + sessionCookie(live), true},
        {"other cookies around the live one", "SessionId=abc; " + sessionCookie(live) + "; x=y", true},
        {"name of other case", "calyteusersessionid=" + live.toHex(), false},
        {"not hex then live", "CalyteUserSessionId=xyz12; " + sessionCookie(live), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::LogCapture log;
        StreamClient client;
        client.open(port(), c.cookieHeader);
        ASSERT_TRUE(client.waitForOpen());
        if (c.accepted) {
            ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 1; }));
            client.socket().close();
            ASSERT_TRUE(client.waitForClose());
            ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 0; }));
            continue;
        }
        ASSERT_TRUE(client.waitForClose());
        EXPECT_EQ(client.closeCode(), 1008);
        EXPECT_EQ(client.closeReason(), QStringLiteral("Authentication failed"));
        EXPECT_TRUE(client.texts().isEmpty());
        EXPECT_EQ(webSocketServer()->connectionCount(), 0);
        if (QByteArray(c.name).startsWith("not hex")) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Cannot parse userSessionIdHex: 5")));
            EXPECT_FALSE(log.contains(QStringLiteral("xyz12")));
        }
    }
}

// An Origin other than the server's own is answered 403 at the opening, before the cookie is
// read (a cookie that is not hex would be logged); no Origin is decided by the cookie.
TEST_F(WebSocketStreamTest, OpeningWithAnOriginOtherThanTheServersOwnIs403)
{
    const QByteArray live = createSession(AliceId);
    const QByteArray own = "https://127.0.0.1:" + QByteArray::number(port());
    struct Case
    {
        const char* name;
        QByteArray originLines;
        int status;
        // The head arrives in pieces, the Origin in a later one.
        bool inCuts = false;
    };
    const QList<Case> cases = {
        {"no Origin", QByteArray(), 101},
        {"own origin", "Origin: " + own + "\r\n", 101},
        {"own origin, in cuts", "Origin: " + own + "\r\n", 101, true},
        {"another site, in cuts", "Origin: https://evil.example\r\n", 403, true},
        {"own origin, header name in capitals", "ORIGIN: " + own + "\r\n", 101},
        {"another site", "Origin: https://evil.example\r\n", 403},
        {"opaque origin", "Origin: null\r\n", 403},
        {"empty origin", "Origin: \r\n", 403},
        {"plain http", "Origin: http://127.0.0.1:" + QByteArray::number(port()) + "\r\n", 403},
        {"another port", "Origin: https://127.0.0.1:" + QByteArray::number(port() + 1) + "\r\n", 403},
        {"default port", "Origin: https://127.0.0.1\r\n", 403},
        {"another name of the host", "Origin: https://localhost:" + QByteArray::number(port()) + "\r\n", 403},
        {"a subdomain", "Origin: https://a.127.0.0.1:" + QByteArray::number(port()) + "\r\n", 403},
        {"with a path", "Origin: " + own + "/\r\n", 403},
        {"with user info", "Origin: https://u@127.0.0.1:" + QByteArray::number(port()) + "\r\n", 403},
        {"own and another", "Origin: " + own + "\r\nOrigin: https://evil.example\r\n", 403},
        {"older header", "Sec-WebSocket-Origin: https://evil.example\r\n", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::LogCapture log;
        const bool accepted = c.status == 101;
        const QByteArray cookie = accepted ? sessionCookie(live) : "CalyteUserSessionId=xyz12; " + sessionCookie(live);
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        const QByteArray request =
            "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port())
            + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
              "Sec-WebSocket-Version: 13\r\nCookie: "
            + cookie + "\r\n" + c.originLines + "\r\n";
        if (c.inCuts)
            client.sendInCuts(request, {150, static_cast<int>(request.size()) - 160});
        else
            client.send(request);
        const RawHttpResponse response = client.readResponse();
        ASSERT_TRUE(response.isValid);
        EXPECT_EQ(response.statusCode, c.status);
        if (accepted) {
            EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 1; }));
            client.socket()->abort();
            EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 0; }));
            continue;
        }
        EXPECT_TRUE(client.waitForDisconnected());
        EXPECT_EQ(webSocketServer()->connectionCount(), 0);
        EXPECT_FALSE(log.contains(QStringLiteral("userSessionIdHex")));
    }
}

// The text the browser gets is the indented {"data", "type"} object; what it sends is ignored;
// the end of the session closes the stream normally.
TEST_F(WebSocketStreamTest, StreamSendsEventsIgnoresClientTextAndEndsWithTheSession)
{
    const QByteArray sessionId = createSession(AliceId);
    auto client = openStream(sessionCookie(sessionId));
    ASSERT_NE(client, nullptr);
    client->socket().sendTextMessage(QStringLiteral("{\"type\": \"RoomDeleted\"}"));
    client->socket().sendBinaryMessage(QByteArray("ignored"));

    engine()->textMessageEngine()->createTextMessage(message(100, AliceId, AliceRoom));
    ASSERT_TRUE(client->waitForTexts(2));
    EXPECT_EQ(client->types(), QStringList({"TextMessagesCreated", "RoomUpdated"}));
    const QJsonObject first = QJsonDocument::fromJson(client->texts().at(0).toUtf8()).object();
    EXPECT_EQ(first.keys(), QStringList({"data", "type"}));
    EXPECT_EQ(client->texts().at(0), QString::fromUtf8(QJsonDocument(first).toJson(QJsonDocument::Indented)));
    EXPECT_EQ(first.value("data").toObject().value("messages").toArray().at(0).toObject().value("text").toString(),
              QStringLiteral("hello"));

    delete session(sessionId);
    ASSERT_TRUE(client->waitForClose());
    EXPECT_EQ(client->closeCode(), 1000);
    EXPECT_TRUE(client->closeReason().isEmpty());
    EXPECT_EQ(client->texts().size(), 2);
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 0; }));
}

TEST_F(WebSocketStreamTest, ClientMessageOver64KibClosesWith1009)
{
    auto client = openStream(sessionCookie(createSession(AliceId)));
    ASSERT_NE(client, nullptr);
    client->socket().sendBinaryMessage(QByteArray(1048576, 'x'));
    ASSERT_TRUE(client->waitForClose());
    EXPECT_EQ(client->closeCode(), 1009);
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 0; }));
}

// Opens the event stream on the calling thread's own event loop; true when it is open in time.
bool openEventStream(QWebSocket* socket, quint16 port, const QByteArray& cookieHeader)
{
    QObject::connect(socket, &QWebSocket::sslErrors, [socket] { socket->ignoreSslErrors(); });
    QNetworkRequest request(QUrl(QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(port)));
    request.setRawHeader("Cookie", cookieHeader);
    QEventLoop loop;
    QObject::connect(socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket->open(request);
    loop.exec();
    return socket->state() == QAbstractSocket::ConnectedState;
}

// A stream client on a thread of its own that stops reading once open: nothing takes the
// server's bytes until it is released.
class StalledStreamThread : public QThread
{
public:
    StalledStreamThread(quint16 port, const QByteArray& cookieHeader)
        : m_port(port)
        , m_cookieHeader(cookieHeader)
    {
    }
    ~StalledStreamThread() override
    {
        m_release.release();
        wait();
    }
    // True when the stream opened in time; the server is served meanwhile.
    bool waitForOpen() { return waitFor([this] { return m_opened.tryAcquire(); }, 15000) && m_isOpen; }
    // Reads all that waits until the server ends the stream: its close code, -1 when it did not
    // end in time. The server is served meanwhile.
    int readToTheClose()
    {
        m_readsOnRelease = true;
        m_release.release();
        return waitFor([this] { return isFinished(); }, 30000) ? m_closeCode.load() : -1;
    }

protected:
    void run() override
    {
        QWebSocket socket;
        m_isOpen = openEventStream(&socket, m_port, m_cookieHeader);
        m_opened.release();
        m_release.acquire();
        if (!m_readsOnRelease || socket.state() == QAbstractSocket::UnconnectedState)
            return;
        QEventLoop loop;
        QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        if (socket.state() == QAbstractSocket::UnconnectedState)
            m_closeCode = socket.closeCode();
    }

private:
    const quint16 m_port;
    const QByteArray m_cookieHeader;
    QSemaphore m_opened;
    QSemaphore m_release;
    std::atomic<bool> m_isOpen{false};
    std::atomic<bool> m_readsOnRelease{false};
    std::atomic<int> m_closeCode{-1};
};

// A stalled reader is cut once its unsent bytes pass the cap; the reading one goes on.
TEST_F(WebSocketStreamTest, StalledReaderIsCutAtTheCapWhileOthersReceive)
{
    WebSocketStreamLimits limits;
    limits.maxBehindBytes = 1048576;
    limits.closeGraceMs = 1000;
    webSocketServer()->setLimits(limits);
    auto reader = openStream(sessionCookie(createSession(AliceId)));
    ASSERT_NE(reader, nullptr);
    StalledStreamThread stalled(port(), sessionCookie(createSession(AliceId)));
    stalled.start();
    ASSERT_TRUE(stalled.waitForOpen());
    ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 2; }));

    test_support::LogCapture log;
    // The system's socket buffers take tens of MiB before the server's own buffer grows.
    const QString text(200000, QLatin1Char('m'));
    int sent = 0;
    for (; sent < 1000 && webSocketServer()->connectionCount() == 2; ++sent) {
        engine()->textMessageEngine()->createTextMessage(message(1000 + sent, AliceId, AliceRoom, 0, text));
        // The reader keeps up, so that only the stalled stream's bytes pile up; a loaded machine
        // could otherwise let the reader fall behind by the cap as well.
        waitFor([&] { return reader->texts().size() >= 2 * (sent + 1) || webSocketServer()->connectionCount() != 2; },
                15000);
    }
    EXPECT_LT(sent, 1000);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("WebSocket client does not read its events")));
    ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 1; }));

    EXPECT_TRUE(reader->waitForTexts(2 * sent));
    engine()->textMessageEngine()->createTextMessage(message(5000, AliceId, AliceRoom));
    EXPECT_TRUE(reader->waitForTexts(2 * sent + 2));
    EXPECT_EQ(reader->socket().state(), QAbstractSocket::ConnectedState);
}

// A viewer that reads keeps its stream through a burst that queues past the stalled bound at once
// (the main thread hands the worker a thousand messages' events in one pass): its socket goes on
// sending.
TEST_F(WebSocketStreamTest, ReadingViewerKeepsItsStreamThroughABurst)
{
    // A loaded machine may keep the reader from its socket for a while.
    WebSocketStreamLimits limits;
    limits.stallMs = 5000;
    webSocketServer()->setLimits(limits);
    auto reader = openStream(sessionCookie(createSession(AliceId)));
    ASSERT_NE(reader, nullptr);
    test_support::LogCapture log;
    // Each message's two events take about 4.3 KB as texts: 6.4 MB, between the two bounds.
    const QString text(1000, QLatin1Char('b'));
    constexpr int Count = 1500;
    for (int i = 0; i < Count; ++i)
        engine()->textMessageEngine()->createTextMessage(message(1000 + i, AliceId, AliceRoom, 0, text));
    qint64 furthest = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            furthest = qMax(furthest, webSocketServer()->furthestBehindBytes());
            return reader->texts().size() >= 2 * Count;
        },
        60000));
    EXPECT_GT(furthest, WebSocketStreamLimits().stalledBehindBytes);
    EXPECT_EQ(webSocketServer()->connectionCount(), 1);
    EXPECT_EQ(reader->socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(log.contains(QStringLiteral("WebSocket client does not read its events")));
}

// A stalled reader whose socket takes nothing for the time allowed is closed with 1001 (going
// away), the close frame right behind what its socket held; the reading stream goes on.
TEST_F(WebSocketStreamTest, StalledReaderIsClosedGoingAwayOnceBehindForTheTimeAllowed)
{
    WebSocketStreamLimits limits;
    limits.maxBehindBytes = qint64(1) << 30;
    limits.stalledBehindBytes = limits.maxBehindBytes;
    limits.maxBehindMs = 1000;
    // The stalled client reads only once the stream is closed.
    limits.closeGraceMs = 60000;
    webSocketServer()->setLimits(limits);
    auto reader = openStream(sessionCookie(createSession(AliceId)));
    ASSERT_NE(reader, nullptr);
    StalledStreamThread stalled(port(), sessionCookie(createSession(AliceId)));
    stalled.start();
    ASSERT_TRUE(stalled.waitForOpen());
    ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 2; }));

    test_support::LogCapture log;
    const QString closing = QStringLiteral("WebSocket client does not read its events, closing the stream; behind by");
    // Until the system's buffers are full, then a while longer.
    const QString text(200000, QLatin1Char('t'));
    int sent = 0;
    for (; sent < 1000 && !log.contains(QtCriticalMsg, closing); ++sent) {
        engine()->textMessageEngine()->createTextMessage(message(1000 + sent, AliceId, AliceRoom, 0, text));
        waitFor([&] { return reader->texts().size() >= 2 * (sent + 1); }, 15000);
        test_support::processEventsFor(50);
    }
    ASSERT_LT(sent, 1000);
    EXPECT_EQ(stalled.readToTheClose(), 1001);
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 1; }));
    EXPECT_TRUE(reader->waitForTexts(2 * sent));
    engine()->textMessageEngine()->createTextMessage(message(5000, AliceId, AliceRoom));
    EXPECT_TRUE(reader->waitForTexts(2 * sent + 2));
    EXPECT_EQ(reader->socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->bytesHeld() == 0; })) << webSocketServer()->bytesHeld();
}

// Past the bound of all streams the one furthest behind is closed first, with 1001; another that
// reads nothing but is not as far behind, and the reading one, stay open.
TEST_F(WebSocketStreamTest, PastTheBoundOfAllStreamsTheOneFurthestBehindIsClosedFirst)
{
    WebSocketStreamLimits limits;
    limits.maxBehindBytes = qint64(1) << 30;
    limits.stalledBehindBytes = limits.maxBehindBytes;
    limits.maxBehindMs = 600000;
    limits.maxAllStreamsBytes = 4194304;
    limits.closeGraceMs = 60000;
    webSocketServer()->setLimits(limits);
    auto reader = openStream(sessionCookie(createSession(AliceId)));
    ASSERT_NE(reader, nullptr);
    StalledStreamThread furthest(port(), sessionCookie(createSession(AliceId)));
    furthest.start();
    ASSERT_TRUE(furthest.waitForOpen());
    ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 2; }));

    test_support::LogCapture log;
    const QString text(200000, QLatin1Char('f'));
    int sent = 0;
    const auto post = [&] {
        engine()->textMessageEngine()->createTextMessage(message(1000 + sent, AliceId, AliceRoom, 0, text));
        ++sent;
        waitFor([&] { return reader->texts().size() >= 2 * sent; }, 15000);
    };
    // The first stalled stream falls behind, then a second one stops reading.
    while (sent < 1000 && webSocketServer()->bytesHeld() < 1048576)
        post();
    StalledStreamThread later(port(), sessionCookie(createSession(AliceId)));
    later.start();
    ASSERT_TRUE(later.waitForOpen());
    ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 3; }));
    const QString shed = QStringLiteral("closing the stream furthest behind");
    while (sent < 1000 && !log.contains(QtCriticalMsg, shed))
        post();
    ASSERT_LT(sent, 1000);
    EXPECT_EQ(furthest.readToTheClose(), 1001);
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 2; }));
    EXPECT_TRUE(reader->waitForTexts(2 * sent));
    EXPECT_EQ(reader->socket().state(), QAbstractSocket::ConnectedState);
    test_support::processEventsFor(200);
    EXPECT_EQ(webSocketServer()->connectionCount(), 2);
}

// A stream client on a thread of its own that pings without end once open and reads nothing, until
// its connection fails or it is told to stop.
class PingFloodThread : public QThread
{
public:
    PingFloodThread(quint16 port, const QByteArray& cookieHeader)
        : m_port(port)
        , m_cookieHeader(cookieHeader)
    {
    }
    ~PingFloodThread() override
    {
        m_stop = true;
        wait();
    }
    bool waitForOpen() { return waitFor([this] { return m_opened.tryAcquire(); }, 15000) && m_isOpen; }

protected:
    void run() override
    {
        QWebSocket socket;
        m_isOpen = openEventStream(&socket, m_port, m_cookieHeader);
        m_opened.release();
        const QByteArray payload(125, 'p');
        QElapsedTimer elapsed;
        elapsed.start();
        // Writes go out through flushes alone: no event loop runs to read the pongs.
        while (m_isOpen && !m_stop && socket.state() == QAbstractSocket::ConnectedState && elapsed.elapsed() < 60000) {
            for (int i = 0; i < 100; ++i)
                socket.ping(payload);
            if (!socket.flush())
                QThread::msleep(5);
        }
    }

private:
    const quint16 m_port;
    const QByteArray m_cookieHeader;
    QSemaphore m_opened;
    std::atomic<bool> m_isOpen{false};
    std::atomic<bool> m_stop{false};
};

// A client that pings without reading the pongs holds no more of them than the stream's bound: its
// stream is aborted, with one line, while a reading one goes on.
TEST_F(WebSocketStreamTest, ClientThatPingsWithoutReadingThePongsIsAbortedAtTheBound)
{
    WebSocketStreamLimits limits;
    limits.maxBehindBytes = 1048576;
    webSocketServer()->setLimits(limits);
    auto reader = openStream(sessionCookie(createSession(AliceId)));
    ASSERT_NE(reader, nullptr);
    test_support::LogCapture log;
    PingFloodThread flood(port(), sessionCookie(createSession(AliceId)));
    flood.start();
    ASSERT_TRUE(flood.waitForOpen());
    const QString aborting = QStringLiteral("WebSocket client does not read the answers to its frames, aborting the stream");
    EXPECT_TRUE(waitFor([&] { return log.contains(QtCriticalMsg, aborting); }, 60000));
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 1; }));
    int lines = 0;
    for (const QString& message : log.messages(QtCriticalMsg))
        lines += message.contains(aborting) ? 1 : 0;
    EXPECT_EQ(lines, 1);
    engine()->textMessageEngine()->createTextMessage(message(5000, AliceId, AliceRoom));
    EXPECT_TRUE(reader->waitForTexts(2));
}

// A stream client on a thread of its own that pings once it is told to and notes the pong.
class PingingStreamThread : public QThread
{
public:
    PingingStreamThread(quint16 port, const QByteArray& cookieHeader)
        : m_port(port)
        , m_cookieHeader(cookieHeader)
    {
    }
    ~PingingStreamThread() override
    {
        m_go.release();
        wait();
    }
    bool waitForOpen() { return waitFor([this] { return m_opened.tryAcquire(); }, 15000) && m_isOpen; }
    void ping() { m_go.release(); }
    // Blocks this thread, which serves nothing meanwhile.
    bool waitForPong(int timeoutMs) { return m_ponged.tryAcquire(1, timeoutMs); }

protected:
    void run() override
    {
        QWebSocket socket;
        m_isOpen = openEventStream(&socket, m_port, m_cookieHeader);
        m_opened.release();
        m_go.acquire();
        if (!m_isOpen)
            return;
        QEventLoop pongLoop;
        QObject::connect(&socket, &QWebSocket::pong, &pongLoop, [this, &pongLoop] {
            m_ponged.release();
            pongLoop.quit();
        });
        QTimer::singleShot(10000, &pongLoop, &QEventLoop::quit);
        socket.ping();
        pongLoop.exec();
    }

private:
    const quint16 m_port;
    const QByteArray m_cookieHeader;
    QSemaphore m_opened;
    QSemaphore m_go;
    QSemaphore m_ponged;
    std::atomic<bool> m_isOpen{false};
};

// An open stream is served off the main thread: its ping is answered while the main thread is
// busy and runs no event.
TEST_F(WebSocketStreamTest, OpenStreamIsAnsweredWhileTheMainThreadIsBusy)
{
    PingingStreamThread client(port(), sessionCookie(createSession(AliceId)));
    client.start();
    ASSERT_TRUE(client.waitForOpen());
    ASSERT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 1; }));
    test_support::processEventsFor(50);
    client.ping();
    EXPECT_TRUE(client.waitForPong(5000));
}

// Refused and ended streams release their sockets and descriptors.
TEST_F(WebSocketStreamTest, ManyRefusedAndEndedStreamsLeaveNothingBehind)
{
    const QByteArray sessionId = createSession(AliceId);
    test_support::processEventsFor(50);
    const int descriptorsBefore = openDescriptorCount();
    constexpr int Rounds = 40;
    constexpr int Batch = 50;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::unique_ptr<StreamClient>> clients;
        for (int i = 0; i < Batch; ++i) {
            clients.push_back(std::make_unique<StreamClient>());
            clients.back()->open(port(), i % 2 == 0 ? QByteArray("CalyteUserSessionId=00") : sessionCookie(sessionId));
        }
        ASSERT_TRUE(waitFor(
            [&] {
                for (const auto& c : clients)
                    if (c->socket().state() != QAbstractSocket::ConnectedState
                        && c->socket().state() != QAbstractSocket::UnconnectedState)
                        return false;
                return webSocketServer()->connectionCount() == Batch / 2;
            },
            30000))
            << "round " << round;
        for (const auto& c : clients)
            c->socket().close();
        ASSERT_TRUE(waitFor(
            [&] {
                for (const auto& c : clients)
                    if (c->socket().state() != QAbstractSocket::UnconnectedState)
                        return false;
                return webSocketServer()->connectionCount() == 0;
            },
            30000))
            << "round " << round;
    }
    ASSERT_TRUE(waitFor([this] {
        return webSocketServer()->findChildren<QWebSocket*>().isEmpty()
               && webSocketServer()->findChildren<QTcpSocket*>().isEmpty();
    }));
    EXPECT_TRUE(waitFor([&] { return openDescriptorCount() <= descriptorsBefore; }))
        << openDescriptorCount() << " descriptors, " << descriptorsBefore << " before";
}

// Streams are reached through one listener of the engine, by their user: each stream of a viewer
// gets an event's texts once, no other stream gets them, and while a write is open they wait for
// its commit (or the stream ends when the write is lost).
TEST_F(WebSocketStreamTest, EventsReachTheStreamsOfTheirViewersThroughOneEngineListener)
{
    const int listenersBefore = ReceiverCount::of(engine(), SIGNAL(engineEvent(EngineEvent)));
    const QByteArray aliceSession = createSession(AliceId);
    const QByteArray adminSession = createSession(AdminId);
    std::vector<std::unique_ptr<StreamClient>> alice;
    std::vector<std::unique_ptr<StreamClient>> admin;
    for (int i = 0; i < 5; ++i) {
        auto& streams = i < 3 ? alice : admin;
        streams.push_back(std::make_unique<StreamClient>());
        streams.back()->open(port(), sessionCookie(i < 3 ? aliceSession : adminSession));
        ASSERT_TRUE(streams.back()->waitForOpen());
        ASSERT_TRUE(waitFor([&] { return webSocketServer()->connectionCount() == i + 1; }));
    }
    EXPECT_EQ(ReceiverCount::of(engine(), SIGNAL(engineEvent(EngineEvent))), listenersBefore);

    const auto expectTypes = [](const std::vector<std::unique_ptr<StreamClient>>& streams, const QStringList& types) {
        for (const auto& stream : streams) {
            EXPECT_TRUE(stream->waitForTexts(types.size()));
            EXPECT_EQ(stream->types(), types);
        }
    };
    TextMessageEngine* messages = engine()->textMessageEngine();
    messages->createTextMessage(message(100, AliceId, AliceRoom));
    messages->createTextMessage(message(101, AdminId, AdminRoom));
    messages->createTextMessage(message(102, AdminId, SharedRoom));
    const QStringList created = {"TextMessagesCreated", "RoomUpdated"};
    expectTypes(alice, created + created);
    expectTypes(admin, created + created);
    const auto firstMessageId = [](StreamClient& stream) {
        const QJsonObject data = stream.events().at(0).value("data").toObject();
        return data.value("messages").toArray().at(0).toObject().value("messageId").toInteger();
    };
    EXPECT_EQ(firstMessageId(*alice.front()), 100);
    EXPECT_EQ(firstMessageId(*admin.front()), 101);

    CommitGate* gate = CommitGate::global();
    gate->transactionOpened();
    messages->createTextMessage(message(103, AdminId, SharedRoom));
    test_support::processEventsFor(50);
    for (const auto& stream : alice)
        EXPECT_EQ(stream->texts().size(), 4);
    gate->transactionCommitted();
    expectTypes(alice, created + created + created);
    expectTypes(admin, created + created + created);

    test_support::LogCapture log;
    gate->transactionOpened();
    messages->createTextMessage(message(104, AliceId, AliceRoom));
    gate->transactionLost();
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Answers of a lost transaction withheld:")));
    for (const auto& stream : alice) {
        EXPECT_TRUE(stream->waitForClose());
        EXPECT_EQ(stream->texts().size(), 6);
    }
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == 2; }));
    messages->createTextMessage(message(105, AdminId, AdminRoom));
    expectTypes(admin, created + created + created + created);
}

// One table of engine changes and the events each viewer gets: alice (rooms 10, 30), admin
// (rooms 20, 30).
TEST_F(WebSocketStreamTest, FactoryFiltersEngineChangesForItsViewer)
{
    TextMessageEngine* messages = engine()->textMessageEngine();
    messages->createTextMessage(message(1, AdminId, SharedRoom));
    messages->createTextMessage(message(2, AliceId, AliceRoom));
    messages->createTextMessage(message(3, AdminId, SharedRoom, 1));
    const Attachment pending = engine()->attachmentEngine()->createAttachment(1, QStringLiteral("a.txt"), 3);

    const JsonEventFactory alice(session(createSession(AliceId)));
    const JsonEventFactory admin(session(createSession(AdminId)));
    QStringList aliceEvents;
    QStringList adminEvents;
    QList<JsonEvent> lastAliceEvents;
    const auto describe = [](const QList<JsonEvent>& events) {
        QStringList texts;
        for (const JsonEvent& e : events) {
            QString text = e.type().name();
            const QJsonArray list = e.data().value(QStringLiteral("messages")).toArray();
            for (const QJsonValue& m : list)
                text += QStringLiteral(" %1").arg(m.toObject().value(QStringLiteral("messageId")).toInteger());
            if (e.data().contains(QStringLiteral("room")))
                text += QStringLiteral(" room %1").arg(
                    e.data().value(QStringLiteral("room")).toObject().value(QStringLiteral("roomId")).toInteger());
            if (e.data().contains(QStringLiteral("roomId")))
                text += QStringLiteral(" roomId %1").arg(e.data().value(QStringLiteral("roomId")).toInteger());
            if (e.data().contains(QStringLiteral("parentMessageId")))
                text += QStringLiteral(" parent %1").arg(e.data().value(QStringLiteral("parentMessageId")).toInteger());
            texts << text;
        }
        return texts.join(QStringLiteral(", "));
    };
    QObject::connect(engine(), &Engine::engineEvent, [&](const EngineEvent& event) {
        lastAliceEvents = alice.createFrom(event);
        const QString a = describe(lastAliceEvents);
        const QString b = describe(admin.createFrom(event));
        if (!a.isEmpty())
            aliceEvents << a;
        if (!b.isEmpty())
            adminEvents << b;
    });

    struct Case
    {
        const char* name;
        std::function<void()> change;
        QStringList alice;
        QStringList admin;
    };
    const QList<Case> cases = {
        {"message in alice's room", [&] { messages->createTextMessage(message(10, AliceId, AliceRoom)); },
         {"TextMessagesCreated 10, RoomUpdated room 10"}, {}},
        {"batch over two rooms",
         [&] {
             messages->createOrUpdateTextMessages(
                 TextMessageSet({message(11, AliceId, AliceRoom), message(12, AdminId, AdminRoom)}));
         },
         {"TextMessagesCreated 11, RoomUpdated room 10"}, {"TextMessagesCreated 12, RoomUpdated room 20"}},
        {"reply in the shared room", [&] { messages->createTextMessage(message(13, AdminId, SharedRoom, 1)); },
         {"TextMessagesCreated 13, TextMessagesUpdated 1, RoomUpdated room 30"},
         {"TextMessagesCreated 13, TextMessagesUpdated 1, RoomUpdated room 30"}},
        {"message changed in admin's room",
         [&] { messages->updateTextMessage(message(12, AdminId, AdminRoom, 0, QStringLiteral("changed"))); },
         {}, {"TextMessagesUpdated 12, RoomUpdated room 20"}},
        {"top-level message deleted in alice's room", [&] { messages->deleteTextMessageByTextMessageId(2); },
         {"TextMessageDeleted roomId 10 parent 0, RoomUpdated room 10"}, {}},
        {"comment deleted", [&] { messages->deleteTextMessageByTextMessageId(3); },
         {"TextMessageDeleted roomId 30 parent 1, TextMessagesUpdated 1, RoomUpdated room 30"},
         {"TextMessageDeleted roomId 30 parent 1, TextMessagesUpdated 1, RoomUpdated room 30"}},
        {"attachment in progress",
         [&] {
             engine()->attachmentEngine()->updateAttachmentState(pending.attachmentId(),
                                                                 AttachmentState::UploadFromClientToServerInProgress);
         },
         {}, {}},
        {"attachment ready",
         [&] {
             engine()->attachmentEngine()->updateAttachmentState(pending.attachmentId(),
                                                                 AttachmentState::ReadyForDownloadFromServerToClient);
         },
         {"TextMessagesUpdated 1"}, {"TextMessagesUpdated 1"}},
        {"room of admin changed", [&] { engine()->roomEngine()->updateRoom(engine()->roomEngine()->findRoomByRoomId(AdminRoom)); },
         {}, {"RoomUpdated room 20"}},
        {"room created for alice",
         [&] {
             engine()->roomEngine()->createRoom(engine_test::testRoom(40),
                                                UserToRoomRelationSet({engine_test::testRelation(AliceId, 40)}));
         },
         {"RoomCreated room 40"}, {}},
        {"room deleted", [&] { engine()->roomEngine()->deleteRoomByRoomId(SharedRoom); }, {"RoomDeleted roomId 30"},
         {"RoomDeleted roomId 30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aliceEvents.clear();
        adminEvents.clear();
        test_support::LogCapture log;
        c.change();
        EXPECT_EQ(aliceEvents, c.alice);
        EXPECT_EQ(adminEvents, c.admin);
        // Nothing logs at critical level: a reply's own comments are not asked of the engine.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());
        if (QByteArray(c.name) == "reply in the shared room") {
            ASSERT_EQ(lastAliceEvents.size(), 3);
            const QJsonObject parent =
                lastAliceEvents.at(1).data().value("messages").toArray().at(0).toObject();
            EXPECT_EQ(parent.value("commentCount").toInt(), 2);
            const QJsonObject room = lastAliceEvents.at(2).data().value("room").toObject();
            EXPECT_EQ(room.value("lastMessage").toObject().value("messageId").toInteger(), 1);
            EXPECT_EQ(room.value("unreadMessageCount").toInt(),
                      messages->unreadTextMessagesSummaryByUserId(AliceId).unreadTextMessagesByRoomCount(SharedRoom));
        }
    }
}

// A stream opened with blocking calls on a thread of its own, so that the test's thread can
// stay busy meanwhile (once the connection is accepted and encrypted, which needs it): the
// status line of the answer, then the close frame's code and reason.
class BlockingOpeningThread : public QThread
{
public:
    BlockingOpeningThread(quint16 port, const QByteArray& extraHeaderLines)
        : m_port(port)
        , m_extraHeaderLines(extraHeaderLines)
    {
    }
    ~BlockingOpeningThread() override
    {
        m_go.release();
        wait();
    }
    // Serves the calling thread's events meanwhile, then sends the opening request.
    bool waitForEncryptedThenOpen()
    {
        const bool encrypted = waitFor([this] { return m_encrypted.available() > 0; }, 10000) && m_isEncrypted;
        m_go.release();
        return encrypted;
    }
    // Blocks the calling thread, which serves nothing meanwhile.
    bool waitForStatusLine(int timeoutMs) { return m_answered.tryAcquire(1, timeoutMs); }
    QByteArray statusLine() const { return m_statusLine; }
    // Serves the calling thread's events meanwhile.
    bool waitForEnd() { return waitFor([this] { return m_ended.load(); }, 15000); }
    int closeCode() const { return m_closeCode; }
    QByteArray closeReason() const { return m_closeReason; }

protected:
    void run() override
    {
        QSslSocket socket;
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        QByteArray received;
        m_isEncrypted = socket.waitForEncrypted(10000);
        m_encrypted.release();
        m_go.acquire();
        if (m_isEncrypted) {
            socket.write("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
                         + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                         + m_extraHeaderLines + "\r\n");
            while (!received.contains("\r\n\r\n") && socket.waitForReadyRead(10000))
                received += socket.readAll();
        }
        m_statusLine = received.left(received.indexOf("\r\n"));
        received.remove(0, received.indexOf("\r\n\r\n") + 4);
        m_answered.release();
        // Server frames are not masked; the close frame's payload is the code, then the reason.
        for (;;) {
            if (received.size() >= 2) {
                const int length = quint8(received.at(1)) & 0x7f;
                if ((quint8(received.at(0)) & 0x0f) == 0x8 && received.size() >= 2 + length && length >= 2) {
                    m_closeCode = (quint8(received.at(2)) << 8) | quint8(received.at(3));
                    m_closeReason = received.mid(4, length - 2);
                    break;
                }
            }
            if (!socket.waitForReadyRead(10000))
                break;
            received += socket.readAll();
        }
        m_ended = true;
    }

private:
    const quint16 m_port;
    const QByteArray m_extraHeaderLines;
    QSemaphore m_encrypted;
    std::atomic<bool> m_isEncrypted{false};
    QSemaphore m_go;
    QSemaphore m_answered;
    QByteArray m_statusLine;
    std::atomic<bool> m_ended{false};
    int m_closeCode = 0;
    QByteArray m_closeReason;
};

// The opening handshake and its refusals need no main thread: it is busy while the answers come.
// Only the session lookup waits for it, so a session that ends meanwhile is refused with 1008.
TEST_F(WebSocketStreamTest, OpeningIsAnsweredWhileTheMainThreadIsBusy)
{
    const QByteArray sessionId = createSession(AliceId);
    struct Case
    {
        const char* name;
        QByteArray extraHeaderLines;
        QByteArray statusLine;
    };
    const QList<Case> cases = {
        {"session ended during the opening", "Cookie: " + sessionCookie(sessionId) + "\r\n",
         "HTTP/1.1 101 Switching Protocols"},
        {"another site", "Origin: https://evil.example\r\n", "HTTP/1.1 403 Forbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockingOpeningThread client(port(), c.extraHeaderLines);
        client.start();
        ASSERT_TRUE(client.waitForEncryptedThenOpen());
        ASSERT_TRUE(client.waitForStatusLine(10000));
        EXPECT_EQ(client.statusLine(), c.statusLine);
        if (c.statusLine.contains("101"))
            delete session(sessionId);
        ASSERT_TRUE(client.waitForEnd());
        if (c.statusLine.contains("101")) {
            EXPECT_EQ(client.closeCode(), 1008);
            EXPECT_EQ(client.closeReason(), "Authentication failed");
        }
        EXPECT_EQ(webSocketServer()->connectionCount(), 0);
    }
}

// Each stream gets every text of a burst of events in their order, while streams of the same user
// go in the middle of it; the streams that went are ended, the others stay open.
TEST_F(WebSocketStreamTest, StreamsKeepTheOrderOfEventsWhileOthersGoMidFanOut)
{
    const QByteArray sessionId = createSession(AliceId);
    constexpr int Streams = 12;
    constexpr int Leaving = 4;
    constexpr int Messages = 20;
    std::vector<std::unique_ptr<StreamClient>> streams;
    for (int i = 0; i < Streams; ++i) {
        streams.push_back(std::make_unique<StreamClient>());
        streams.back()->open(port(), sessionCookie(sessionId));
        ASSERT_TRUE(streams.back()->waitForOpen());
        ASSERT_TRUE(waitFor([&] { return webSocketServer()->connectionCount() == i + 1; }));
    }
    TextMessageEngine* messages = engine()->textMessageEngine();
    for (int i = 0; i < Messages; ++i) {
        messages->createTextMessage(message(200 + i, AliceId, AliceRoom));
        if (i == Messages / 2) {
            for (int j = 0; j < Leaving; ++j)
                streams[size_t(j)]->socket().abort();
            // The workers write the first half while the leaving streams' ends come in.
            test_support::processEventsFor(1);
        }
    }
    QStringList expectedTypes;
    QList<qint64> expectedIds;
    for (int i = 0; i < Messages; ++i) {
        expectedTypes << QStringLiteral("TextMessagesCreated") << QStringLiteral("RoomUpdated");
        expectedIds << 200 + i;
    }
    for (int j = Leaving; j < Streams; ++j) {
        SCOPED_TRACE(j);
        StreamClient& stream = *streams[size_t(j)];
        ASSERT_TRUE(stream.waitForTexts(2 * Messages));
        EXPECT_EQ(stream.types(), expectedTypes);
        QList<qint64> ids;
        for (const QJsonObject& event : stream.events()) {
            if (event.value("type").toString() == QStringLiteral("TextMessagesCreated"))
                ids << event.value("data").toObject().value("messages").toArray().at(0).toObject().value("messageId").toInteger();
        }
        EXPECT_EQ(ids, expectedIds);
    }
    EXPECT_TRUE(waitFor([this] { return webSocketServer()->connectionCount() == Streams - Leaving; }));
    for (int j = Leaving; j < Streams; ++j)
        EXPECT_EQ(streams[size_t(j)]->socket().state(), QAbstractSocket::ConnectedState);
}

}  // namespace
