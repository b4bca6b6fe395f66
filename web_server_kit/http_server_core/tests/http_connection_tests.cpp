/*
 * Drives an HTTP server through raw client connections and checks the bytes and closes that each
 * client sees. A test sets m_onHead or m_onRequest before sending, and these run when a head or a
 * complete request arrives; m_heads and m_requests keep the contexts, so a test can also answer or
 * resume later. Server and client advance only while events are processed, so each expectation
 * follows a wait or a blocking read. The last tests shorten the server's time limits to see which
 * phases of a connection they end.
 */
#include "HttpServerFixture.h"

#include <QElapsedTimer>
#include <QTimer>

using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// Without this header the server closes after its answer, so tests that send several requests or
// watch an idle connection need it.
const QByteArray KeepAliveGet = "GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n";

}  // namespace

class HttpConnectionTest : public HttpServerFixture
{
};

// The body is already there when the head is handled, so asking for it would be pointless.
// Comparing the raw first response catches a stray 100, which would be read before the 200.
TEST_F(HttpConnectionTest, HeadAndBodyInOneSegmentGiveOneRequestWithoutContinue)
{
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(context->request()->body()->data()); };
    for (const bool tls : {false, true}) {
        // Emptied for each pass, so that the count of 1 below holds for TLS as well as for plain.
        m_requests.clear();
        auto client = tls ? connectTls() : connectPlain();
        client->send("POST /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\nhello");
        const RawHttpResponse response = client->readResponse();
        EXPECT_EQ(response.raw, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello") << tls;
        EXPECT_EQ(m_requests.size(), 1);
        EXPECT_TRUE(client->waitForDisconnected());
    }
}

TEST_F(HttpConnectionTest, ContinueIsSentOnlyWhileTheBodyIsOutstanding)
{
    auto client = connectPlain();
    // The expectation is in capitals because its value must match in any case.
    client->send("PUT /x HTTP/1.1\r\nExpect: 100-CONTINUE\r\nContent-Length: 5\r\n\r\n");
    // 25 is the full length of the interim answer: 21 characters of status line and two line ends
    // of 2 bytes each.
    ASSERT_TRUE(client->waitForBytes(25));
    EXPECT_EQ(client->unread(), "HTTP/1.1 100 Continue\r\n\r\n");
    EXPECT_TRUE(m_requests.isEmpty());
    client->readResponse();  // takes the 100
    client->send("hello");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(client->readResponse().statusCode, 200);
}

TEST_F(HttpConnectionTest, AnotherExpectationIsRefusedAndTheConnectionCloses)
{
    auto client = connectPlain();
    client->send("POST /x HTTP/1.1\r\nExpect: something\r\nContent-Length: 5\r\n\r\n");
    ASSERT_TRUE(client->waitForDisconnected());
    EXPECT_EQ(client->unread(), "HTTP/1.1 417 Expectation Failed\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    // The refusal comes before the application hears of the request, not even of its head.
    EXPECT_TRUE(m_heads.isEmpty());
    EXPECT_TRUE(m_requests.isEmpty());
}

TEST_F(HttpConnectionTest, OnlyKeepAliveRequestsKeepTheConnection)
{
    for (const bool tls : {false, true}) {
        auto client = tls ? connectTls() : connectPlain();
        client->send(KeepAliveGet);
        EXPECT_EQ(client->readResponse().header("Connection"), "keep-alive");
        // Gives a wrong close time to arrive; checked at once, the connection would look open
        // either way.
        processEventsFor(50);
        EXPECT_TRUE(client->isConnected());
        client->send("GET / HTTP/1.1\r\n\r\n");
        EXPECT_EQ(client->readResponse().header("Connection"), "close");
        EXPECT_TRUE(client->waitForDisconnected());
    }
}

TEST_F(HttpConnectionTest, PipelinedAnswersGoOutWholeInRequestOrder)
{
    m_onRequest = [](HttpRequestContext* context) {
        const QByteArray path = context->request()->path().toUtf8();
        // The context may be deleted before the timer fires, so the delayed answer goes through a
        // guarded pointer.
        const QPointer<HttpRequestContext> guard(context);
        // The first is answered 200 ms after the second, with a body larger than one write window.
        if (path == "/first")
            QTimer::singleShot(200, [guard]() {
                if (guard)
                    guard->response()->send(QByteArray(40000, 'f'));
            });
        else
            context->response()->send(QByteArray("second"));
    };
    for (const bool tls : {false, true}) {
        auto client = tls ? connectTls() : connectPlain();
        // Both requests arrive together and the second is answered at once, so its answer has to
        // be kept back until all 40000 bytes of the first are out.
        client->send("GET /first HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET /second HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
        const RawHttpResponse first = client->readResponse();
        const RawHttpResponse second = client->readResponse();
        EXPECT_EQ(first.body, QByteArray(40000, 'f')) << tls;
        EXPECT_EQ(second.body, "second") << tls;
        EXPECT_TRUE(client->unread().isEmpty());
    }
}

TEST_F(HttpConnectionTest, AnswerAtTheHeadGoesOutWithTheBodyUnreadThenCloses)
{
    m_onHead = [](HttpRequestContext* context) { context->response()->send(HttpResponseStatusCode(413)); };
    auto client = connectPlain();
    // Only 10 of the 100000 declared bytes are sent. The answer says close despite the keep-alive
    // asked for, since the rest of the body could not be told from a next request.
    client->send("POST /x HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: 100000\r\n\r\n" + QByteArray(10, 'b'));
    const RawHttpResponse response = client->readResponse();
    EXPECT_EQ(response.raw, "HTTP/1.1 413 Request Entity Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(client->waitForDisconnected());
    EXPECT_TRUE(m_requests.isEmpty());
}

TEST_F(HttpConnectionTest, HeldBodyWaitsForTheResume)
{
    m_onHead = [](HttpRequestContext* context) { context->holdRequestBody(); };
    QByteArray body;
    m_onRequest = [&body](HttpRequestContext* context) {
        body = context->request()->body()->data();
        context->response()->send(QByteArray("ok"));
    };
    auto client = connectPlain();
    client->send("PUT /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    ASSERT_TRUE(waitForHeads(1));
    // The client does not wait for the 100, so the bytes reach the server while the body is on
    // hold.
    client->send("hello");
    processEventsFor(100);
    // Neither the 100 nor the body: the application has not accepted it yet.
    EXPECT_TRUE(client->unread().isEmpty());
    EXPECT_TRUE(m_requests.isEmpty());
    EXPECT_FALSE(m_heads.first()->request()->body()->isReadyRead());
    m_heads.first()->resumeRequestBody();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(body, "hello");
    // The 100 still goes out at the resume, ahead of the answer, although the client had already
    // sent the body.
    EXPECT_EQ(client->readResponse().statusCode, 100);
    EXPECT_EQ(client->readResponse().body, "ok");
}

TEST_F(HttpConnectionTest, ReadingPausesWhileSixteenAnswersWait)
{
    // With no handler the requests stay unanswered until the test answers them itself.
    m_onRequest = nullptr;
    auto client = connectPlain();
    QByteArray requests;
    for (int i = 0; i < 20; ++i)
        requests += KeepAliveGet;
    client->send(requests);
    ASSERT_TRUE(waitForRequests(16));
    // Time for a 17th request to show up, were reading not paused.
    processEventsFor(100);
    EXPECT_EQ(m_requests.size(), 16);
    // One answer frees one place: 15 are left waiting, so the 17th request is read.
    m_requests.first()->response()->send(QByteArray("1"));
    ASSERT_TRUE(waitForRequests(17));
    EXPECT_EQ(client->readResponse().body, "1");
}

TEST_F(HttpConnectionTest, NoAnswerIsWrittenAfterTheDisconnection)
{
    m_onRequest = nullptr;
    auto client = connectPlain();
    client->send(KeepAliveGet);
    ASSERT_TRUE(waitForRequests(1));
    // Turns null when the context is deleted, which is how the test knows that the connection has
    // been cleaned up.
    const QPointer<HttpRequestContext> context = m_requests.first();
    QTcpSocket* serverSide = m_plain->lastSocket();
    // Runs after the connection's own handling of the disconnection, before its deletion.
    bool answered = false;
    QObject::connect(serverSide, &QTcpSocket::disconnected, [&]() {
        context->response()->send(QByteArray("late"));
        answered = true;
    });
    client.reset();
    ASSERT_TRUE(waitFor([&]() { return context.isNull(); }));
    // Shows that the late answer was really attempted; otherwise the log check below would prove
    // nothing.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(m_log.contains(QtCriticalMsg, "HttpResponseStreamWriter"));
}

class HttpConnectionTimeoutTest : public HttpServerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as it provides the m_server used below.
        HttpServerFixture::SetUp();
        HttpServerTimeouts timeouts;
        timeouts.headMs = 300;
        timeouts.bodySilenceMs = 300;
        timeouts.keepAliveIdleMs = 300;
        m_server->setTimeouts(timeouts);
    }
};

TEST_F(HttpConnectionTimeoutTest, TrickledHeadClosesAtTheHeadLimit)
{
    // Only the head limit is short, so that a slow start cannot end the connection as idle.
    HttpServerTimeouts timeouts = m_server->timeouts();
    // Set far above the 300 ms head limit, which stays as SetUp left it.
    timeouts.keepAliveIdleMs = 60000;
    m_server->setTimeouts(timeouts);
    auto client = connectPlain();
    // 78 bytes in all, about 1950 ms at 25 ms each, so the 300 ms limit strikes long before the
    // head is complete.
    const QByteArray head = "GET /" + QByteArray(60, 'a') + " HTTP/1.1\r\n\r\n";
    QElapsedTimer elapsed;
    elapsed.start();
    int sent = 0;
    // A byte each 25 ms: every byte would restart a silence timer, none restarts the head limit.
    while (sent < head.size() && client->isConnected()) {
        client->send(head.mid(sent, 1));
        ++sent;
        processEventsFor(25);
    }
    EXPECT_TRUE(client->waitForDisconnected());
    EXPECT_LT(sent, head.size());
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(elapsed.elapsed(), 280);
    // The connection closes without any error answer.
    EXPECT_EQ(client->totalReceived(), 0);
    EXPECT_TRUE(m_heads.isEmpty());
}

TEST_F(HttpConnectionTimeoutTest, IdleKeepAliveAndSilentBodyClose)
{
    auto idle = connectPlain();
    idle->send(KeepAliveGet);
    EXPECT_EQ(idle->readResponse().statusCode, 200);
    EXPECT_TRUE(idle->waitForDisconnected(2000));

    auto silent = connectPlain();
    // 3 of the 10 declared bytes, then silence: the request never completes, so the single one
    // counted below is the idle client's.
    silent->send("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    EXPECT_TRUE(silent->waitForDisconnected(2000));
    EXPECT_EQ(silent->totalReceived(), 0);
    EXPECT_EQ(m_requests.size(), 1);
}

TEST_F(HttpConnectionTimeoutTest, LateAnswerIsNotCut)
{
    m_onRequest = [](HttpRequestContext* context) {
        const QPointer<HttpRequestContext> guard(context);
        // 700 ms is more than twice each 300 ms limit, so none of them may run while the
        // application is still working on its answer.
        QTimer::singleShot(700, [guard]() {
            if (guard)
                guard->response()->send(QByteArray(100000, 'x'));
        });
    };
    auto client = connectPlain();
    client->send(KeepAliveGet);
    const RawHttpResponse response = client->readResponse();
    EXPECT_EQ(response.body.size(), 100000);
}
