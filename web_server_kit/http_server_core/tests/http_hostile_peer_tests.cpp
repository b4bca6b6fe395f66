#include "HeapPeak.h"
#include "HttpServerFixture.h"
#include "HttpRequestRawBody.h"
#include "HttpSessionPool.h"
#include "HttpUnauthenticatedBodyPool.h"
#include "ServerSocketHandler.h"
#include "MultipartTestBody.h"

#include <QElapsedTimer>
#include <QHostAddress>

using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

QByteArray putHead(qint64 length)
{
    return "PUT / HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// Sends the bytes in pieces, each written out before the next, so that the client holds little.
void sendWritten(RawHttpClient* client, const QByteArray& bytes)
{
    const qsizetype piece = 65536;
    for (qsizetype at = 0; at < bytes.size() && client->isConnected(); at += piece) {
        client->send(bytes.mid(at, piece));
        waitFor([client]() { return client->socket()->bytesToWrite() == 0 || !client->isConnected(); });
    }
}

}  // namespace

class HttpBodyLimitsTest : public HttpServerFixture
{
protected:
    static constexpr qint64 Cap = 1048576;
    static constexpr qint64 Budget = 2 * Cap;

    void SetUp() override
    {
        HttpServerFixture::SetUp();
        m_server->setBodyLimits({Cap, Budget});
    }
};

TEST_F(HttpBodyLimitsTest, BodyOverTheCapIsRefusedAtItsHeadAndOneWithinItIsRead)
{
    struct Case
    {
        const char* name;
        QByteArray request;
        int statusCode;
    };
    const QByteArray multipart =
        test_support::multipartBody("x", {{test_support::multipartFieldHeaders("f", "f.bin"), QByteArray(Cap, 'm')}});
    const QList<Case> cases = {
        {"over the cap", putHead(Cap + 1) + "abc", 413},
        {"far over the cap", putHead(209715200) + "abc", 413},
        {"at the cap", putHead(Cap) + QByteArray(Cap, 'b'), 200},
        // Outside the in-memory bounds: its parts stream into files.
        {"multipart over the cap",
         "POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: "
             + QByteArray::number(multipart.size()) + "\r\n\r\n" + multipart,
         200},
    };
    for (const Case& c : cases) {
        const int heads = int(m_heads.size());
        auto client = connectPlain();
        client->send(c.request);
        const RawHttpResponse response = client->readResponse();
        EXPECT_EQ(response.statusCode, c.statusCode) << c.name;
        if (c.statusCode == 413) {
            EXPECT_EQ(response.raw, "HTTP/1.1 413 Request Entity Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n")
                << c.name;
            EXPECT_TRUE(client->waitForDisconnected()) << c.name;
            EXPECT_EQ(m_heads.size(), heads) << c.name;
        }
    }
}

// Eight peers each send all but the last byte of a body at the cap: the budget admits two, the
// others are told to come back, and the heap holds about the two bodies, not eight.
TEST_F(HttpBodyLimitsTest, BodiesHeldAtOnceShareTheBudget)
{
    if (!test_support::HeapPeak::isAvailable())
        GTEST_SKIP() << "needs the AddressSanitizer allocator";
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArrayLiteral("ok")); };
    test_support::HeapPeak peak;
    std::vector<std::unique_ptr<RawHttpClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(connectPlain());
        clients.back()->send(putHead(Cap));
    }
    ASSERT_TRUE(waitFor([&]() { return m_heads.size() == 2; }));
    int refused = 0;
    for (const auto& client : clients) {
        if (!client->waitForBytes(1, 200))
            continue;
        const RawHttpResponse response = client->readResponse();
        EXPECT_EQ(response.statusCode, 503);
        EXPECT_EQ(response.header("Retry-After"), QByteArray::number(HttpServer::BodyBudgetRetryAfterSeconds));
        EXPECT_EQ(response.header("Connection"), "close");
        EXPECT_TRUE(client->waitForDisconnected());
        ++refused;
    }
    EXPECT_EQ(refused, 6);
    for (const auto& client : clients)
        sendWritten(client.get(), QByteArray(Cap - 1, 'b'));
    processEventsFor(50);
    EXPECT_LT(peak.peakBytes(), 3 * Budget);
    EXPECT_TRUE(m_requests.isEmpty());

    // An answered body leaves the budget: the next request fits.
    for (const auto& client : clients) {
        if (!client->isConnected())
            continue;
        client->send("b");
        EXPECT_EQ(client->readResponse().statusCode, 200);
        client->socket()->abort();
    }
    ASSERT_TRUE(waitFor([]() { return http_server_core_impl::HttpRequestRawBody::inMemoryBytesReserved() == 0; }));
    auto next = connectPlain();
    next->send(putHead(Cap) + QByteArray(Cap, 'b'));
    EXPECT_EQ(next->readResponse().statusCode, 200);
}

TEST_F(HttpServerFixture, TransferCodingIsAnsweredLengthRequiredAndNothingAfterItIsRead)
{
    auto client = connectPlain();
    client->send("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "5\r\nabcde\r\n0\r\n\r\n"
                 "GET /smuggled HTTP/1.1\r\n\r\n");
    const RawHttpResponse response = client->readResponse();
    EXPECT_EQ(response.raw, "HTTP/1.1 411 Length Required\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(client->waitForDisconnected());
    EXPECT_TRUE(client->unread().isEmpty());
    EXPECT_TRUE(m_heads.isEmpty());
}

class HttpSessionBoundTest : public HttpServerFixture
{
protected:
    void SetUp() override
    {
        HttpServerFixture::SetUp();
        m_onRequest = [](HttpRequestContext* context) {
            context->session();
            context->response()->send(QByteArrayLiteral("ok"));
        };
    }

    // The answer's "Set-Cookie" as a "Cookie" value, or empty without one.
    QByteArray sessionCookie(const QByteArray& cookieLine)
    {
        auto client = connectPlain();
        client->send("GET / HTTP/1.1\r\n" + (cookieLine.isEmpty() ? QByteArray() : "Cookie: " + cookieLine + "\r\n") + "\r\n");
        const QByteArray setCookie = client->readResponse().header("Set-Cookie");
        return setCookie.left(setCookie.indexOf(';'));
    }
};

TEST_F(HttpSessionBoundTest, PoolDropsTheLeastRecentlyUsedBeyondItsMaximum)
{
    m_server->sessionPool()->setMaxSessionCount(3);
    const QByteArray first = sessionCookie(QByteArray());
    const QByteArray second = sessionCookie(QByteArray());
    const QByteArray third = sessionCookie(QByteArray());
    ASSERT_FALSE(first.isEmpty());
    // The first is used again, so the second is now the least recently used.
    EXPECT_TRUE(sessionCookie(first).isEmpty());
    const QByteArray fourth = sessionCookie(QByteArray());
    EXPECT_EQ(m_server->sessionPool()->size(), 3);
    EXPECT_TRUE(sessionCookie(first).isEmpty());
    EXPECT_TRUE(sessionCookie(third).isEmpty());
    EXPECT_TRUE(sessionCookie(fourth).isEmpty());
    EXPECT_FALSE(sessionCookie(second).isEmpty());
    EXPECT_EQ(m_server->sessionPool()->size(), 3);
}

class HttpSlowRequestTest : public HttpServerFixture
{
protected:
    static constexpr int TotalMs = 600;
    static constexpr int WindowMs = 300;
    static constexpr int MinBytesPerSecond = 10000;

    void SetUp() override
    {
        HttpServerFixture::SetUp();
        HttpServerTimeouts timeouts;
        timeouts.headMs = 500;
        timeouts.bodySilenceMs = 500;
        timeouts.unauthenticatedRequestMs = TotalMs;
        timeouts.bodyRateWindowMs = WindowMs;
        timeouts.minBodyBytesPerSecond = MinBytesPerSecond;
        m_server->setTimeouts(timeouts);
    }

    // Sends the bytes a piece every 50 ms while the peer keeps the connection.
    static void trickle(const QList<std::pair<RawHttpClient*, QByteArray>>& sends, int pieceSize)
    {
        QList<qsizetype> sent(sends.size(), 0);
        bool any = true;
        while (any) {
            any = false;
            for (qsizetype i = 0; i < sends.size(); ++i) {
                RawHttpClient* client = sends[i].first;
                if (!client->isConnected() || sent[i] >= sends[i].second.size())
                    continue;
                client->send(sends[i].second.mid(sent[i], pieceSize));
                sent[i] += pieceSize;
                any = true;
            }
            processEventsFor(50);
        }
    }
};

// Every byte comes within the silence time, but head and body of an unknown peer together take
// longer than its total time.
TEST_F(HttpSlowRequestTest, SlowHeadAndBodyOfAnUnknownPeerCloseAtTheTotalTime)
{
    auto client = connectPlain();
    const QByteArray request = "POST /login HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'b');
    QElapsedTimer elapsed;
    elapsed.start();
    // The head is in within about 300 ms, under the head limit.
    trickle({{client.get(), request}}, 8);
    EXPECT_TRUE(client->waitForDisconnected());
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(elapsed.elapsed(), TotalMs * 9 / 10);
    EXPECT_EQ(client->totalReceived(), 0);
    EXPECT_TRUE(m_requests.isEmpty());
    EXPECT_TRUE(m_log.contains(QtDebugMsg, "Request of an unauthenticated peer not complete within 600 ms"));
}

// A vouched-for requester's body may take longer than the total time while it keeps the rate;
// one below the rate closes at the end of its window.
TEST_F(HttpSlowRequestTest, VouchedBodyMustKeepTheMinimumRate)
{
    m_onHead = [](HttpRequestContext* context) { context->setRequesterAuthenticated(); };
    m_onRequest = [](HttpRequestContext* context) {
        context->response()->send(QByteArray::number(context->request()->body()->data().size()));
    };
    auto fast = connectPlain();
    auto slow = connectPlain();
    const qint64 fastLength = 60000;
    fast->send("PUT / HTTP/1.1\r\nContent-Length: " + QByteArray::number(fastLength) + "\r\n\r\n");
    slow->send("PUT / HTTP/1.1\r\nContent-Length: 60000\r\n\r\n");
    ASSERT_TRUE(waitForHeads(2));
    // 2000 bytes every 50 ms is four times the minimum, 100 bytes a fifth of it.
    QElapsedTimer elapsed;
    elapsed.start();
    trickle({{fast.get(), QByteArray(fastLength, 'f')}}, 2000);
    EXPECT_GT(elapsed.elapsed(), TotalMs);
    EXPECT_EQ(fast->readResponse().body, QByteArray::number(fastLength));

    trickle({{slow.get(), QByteArray(60000, 's')}}, 100);
    EXPECT_TRUE(slow->waitForDisconnected());
    EXPECT_EQ(slow->totalReceived(), 0);
    EXPECT_EQ(m_requests.size(), 1);
    EXPECT_TRUE(m_log.contains(QtDebugMsg, "Request body slower than 10000 bytes/s over 300 ms"));
}

// Requests with "X-Known" stand for those whose requester the application knows at the head;
// the others' bodies are bounded at the head and share the unauthenticated pool. The application
// answers known requests and keeps strangers' complete ones unanswered, as a login waits for its
// password check, so that they hold their bodies.
class HttpUnauthenticatedBodiesTest : public HttpServerFixture
{
protected:
    static constexpr qint64 Cap = 1048576;
    static constexpr qint64 MaxStranger = 16384;
    static constexpr qint64 PerAddress = 65536;
    static constexpr qint64 Pool = 2 * PerAddress;
    static constexpr qint64 Held = 16000;

    void SetUp() override
    {
        HttpServerFixture::SetUp();
        m_server->setBodyLimits({Cap, 2 * Cap, MaxStranger, Pool, PerAddress});
        m_server->setRequesterClassifier(
            [](const HttpRequest* request) { return request->headers().contains(QStringLiteral("X-Known")); });
        m_onRequest = [](HttpRequestContext* context) {
            if (context->request()->headers().contains(QStringLiteral("X-Known")))
                context->response()->send(QByteArrayLiteral("ok"));
        };
    }

    void TearDown() override
    {
        m_clients.clear();
        EXPECT_TRUE(waitFor([]() { return http_server_core_impl::HttpUnauthenticatedBodyPool::heldBytes() == 0; }));
        HttpServerFixture::TearDown();
    }

    static QByteArray post(qint64 length, const QByteArray& body, bool known = false)
    {
        return "POST /login HTTP/1.1\r\n" + QByteArray(known ? "X-Known: 1\r\n" : "") + "Content-Length: "
               + QByteArray::number(length) + "\r\n\r\n" + body;
    }

    RawHttpClient* connectFrom(const char* address)
    {
        m_clients.push_back(std::make_unique<RawHttpClient>());
        RawHttpClient* client = m_clients.back().get();
        EXPECT_TRUE(client->bindTo(QHostAddress(QString::fromLatin1(address))));
        EXPECT_TRUE(client->connectPlain(m_plain->port()));
        return client;
    }

    // A stranger's complete body of Held bytes, left unanswered; false when it was refused instead.
    bool hold(const char* address)
    {
        const qsizetype requests = m_requests.size();
        RawHttpClient* client = connectFrom(address);
        client->send(post(Held, QByteArray(Held, 's')));
        return waitFor([&]() { return m_requests.size() > requests || client->unread().size() > 0; })
               && m_requests.size() > requests;
    }

    static void expectRefusedForTheBudget(RawHttpClient* client)
    {
        const RawHttpResponse response = client->readResponse();
        EXPECT_EQ(response.statusCode, 503);
        EXPECT_EQ(response.header("Retry-After"), QByteArray::number(HttpServer::BodyBudgetRetryAfterSeconds));
        EXPECT_EQ(response.header("Connection"), "close");
        EXPECT_TRUE(client->waitForDisconnected());
    }

    std::vector<std::unique_ptr<RawHttpClient>> m_clients;
};

TEST_F(HttpUnauthenticatedBodiesTest, StrangersBodiesAreBoundedAtTheirHead)
{
    const QByteArray multipart =
        test_support::multipartBody("x", {{test_support::multipartFieldHeaders("f", "f.bin"), QByteArray(100, 'm')}});
    const QByteArray multipartHead = "POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\n";
    struct Case
    {
        const char* name;
        QByteArray request;
        int statusCode;
    };
    const QList<Case> cases = {
        {"over the bound", post(MaxStranger + 1, "abc"), 413},
        {"as declared by the bench's strangers", post(1000000, "{"), 413},
        {"multipart over the bound", multipartHead + "Content-Length: " + QByteArray::number(MaxStranger + 1) + "\r\n\r\n", 413},
        {"multipart without a length", multipartHead + "\r\n" + multipart, 411},
        {"known, far over the stranger's bound", post(Cap, QByteArray(Cap, 'k'), true), 200},
        {"known multipart without a length", multipartHead + "X-Known: 1\r\n\r\n" + multipart, 200},
    };
    for (const Case& c : cases) {
        const qsizetype heads = m_heads.size();
        RawHttpClient* client = connectFrom("127.0.0.1");
        client->send(c.request);
        EXPECT_EQ(client->readResponse().statusCode, c.statusCode) << c.name;
        if (c.statusCode != 200) {
            EXPECT_TRUE(client->waitForDisconnected()) << c.name;
            EXPECT_EQ(m_heads.size(), heads) << c.name;
        }
    }
    // At the bound a stranger's body is read.
    const qsizetype requests = m_requests.size();
    connectFrom("127.0.0.1")->send(post(MaxStranger, QByteArray(MaxStranger, 's')));
    EXPECT_TRUE(waitForRequests(int(requests) + 1));
}

// Strangers of one address hold what their share allows; beyond it they are told to come back,
// while a known requester of the same address and a stranger of another are served.
TEST_F(HttpUnauthenticatedBodiesTest, StrangersOfOneAddressHoldNoMoreThanTheirShare)
{
    const QString crowded = QStringLiteral("127.0.0.2");
    for (int i = 0; i < PerAddress / Held; ++i)
        ASSERT_TRUE(hold("127.0.0.2")) << i;
    EXPECT_EQ(http_server_core_impl::HttpUnauthenticatedBodyPool::heldBytesOf(crowded), 4 * Held);

    // What the body brings counts, not what it declares: a body that does not fit is refused at
    // the bytes beyond, after its head was announced.
    const qsizetype heads = m_heads.size();
    RawHttpClient* beyond = connectFrom("127.0.0.2");
    beyond->send(post(Held, QByteArray()));
    ASSERT_TRUE(waitForHeads(int(heads) + 1));
    beyond->send(QByteArray(Held, 's'));
    expectRefusedForTheBudget(beyond);
    EXPECT_TRUE(waitFor([&]() { return http_server_core_impl::HttpUnauthenticatedBodyPool::heldBytesOf(crowded) == 4 * Held; }));

    RawHttpClient* known = connectFrom("127.0.0.2");
    known->send(post(Cap, QByteArray(Cap, 'k'), true));
    EXPECT_EQ(known->readResponse().statusCode, 200);
    EXPECT_TRUE(hold("127.0.0.3"));

    // The other address fills the pool: the next stranger, of a third address, finds no room.
    for (int i = 1; i < PerAddress / Held; ++i)
        ASSERT_TRUE(hold("127.0.0.3")) << i;
    RawHttpClient* third = connectFrom("127.0.0.4");
    third->send(post(Held, QByteArray(Held, 's')));
    expectRefusedForTheBudget(third);
    EXPECT_TRUE(waitFor([]() { return http_server_core_impl::HttpUnauthenticatedBodyPool::heldBytes() == 8 * Held; }));

    // Once the held ones are answered, their share is free again.
    for (const QPointer<HttpRequestContext>& context : std::as_const(m_requests)) {
        if (context != nullptr && !context->response()->isReady())
            context->response()->send(QByteArrayLiteral("late"));
    }
    ASSERT_TRUE(waitFor([]() { return http_server_core_impl::HttpUnauthenticatedBodyPool::heldBytes() == 0; }));
    EXPECT_TRUE(hold("127.0.0.4"));
}

// While the application holds a body (a password being checked), the connection buffers what
// follows up to its read bound: for a stranger little more than a head's bound.
TEST_F(HttpUnauthenticatedBodiesTest, AStrangersConnectionReadsLittleAheadWhileItsBodyIsHeld)
{
    m_onHead = [](HttpRequestContext* context) { context->holdRequestBody(); };
    using http_server_core_impl::ServerSocketHandler;
    for (const bool known : {false, true}) {
        const qsizetype heads = m_heads.size();
        RawHttpClient* client = connectFrom("127.0.0.1");
        client->send(post(100, QByteArray(), known));
        ASSERT_TRUE(waitForHeads(int(heads) + 1));
        QTcpSocket* socket = m_plain->lastSocket();
        client->send(QByteArray(2 * ServerSocketHandler::ReadBufferSize, 'x'));
        const qint64 bound = known ? ServerSocketHandler::ReadBufferSize : ServerSocketHandler::UnauthenticatedReadBufferSize;
        EXPECT_TRUE(waitFor([&]() { return socket->bytesAvailable() >= bound; })) << known;
        processEventsFor(50);
        EXPECT_EQ(socket->bytesAvailable(), bound) << known;
    }
}

// Requests with "X-Check" bring credentials the application checks at the head, holding the body
// meanwhile: the body waits unread, neither bounded nor pooled as a stranger's, then counts as a
// known requester's once vouched for, as a stranger's when resumed without, and is never read
// when the check answers.
TEST_F(HttpUnauthenticatedBodiesTest, ABodyWaitsUnreadForTheCheckOfItsRequester)
{
    m_server->setRequesterCheck(
        [](const HttpRequest* request) { return request->headers().contains(QStringLiteral("X-Check")); });
    m_onHead = [](HttpRequestContext* context) {
        if (context->request()->headers().contains(QStringLiteral("X-Check")))
            context->holdRequestBody();
    };
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArrayLiteral("ok")); };
    const auto checked = [](qint64 length) {
        return "POST /upload HTTP/1.1\r\nX-Check: 1\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    };
    const QByteArray multipart = test_support::multipartBody(
        "x", {{test_support::multipartFieldHeaders("f", "f.bin"), QByteArray(3 * MaxStranger, 'm')}});
    enum class Verdict { Vouched, NotVouched, Answered };
    struct Case
    {
        const char* name;
        QByteArray head;
        QByteArray body;
        Verdict verdict;
        int statusCode;
    };
    const QList<Case> cases = {
        {"vouched for, far over the strangers' bound", checked(Cap), QByteArray(Cap, 'v'), Verdict::Vouched, 200},
        {"vouched for, multipart without a length",
         "POST /upload HTTP/1.1\r\nX-Check: 1\r\nContent-Type: multipart/form-data; boundary=x\r\n\r\n", multipart,
         Verdict::Vouched, 200},
        {"not vouched for, within the strangers' bound", checked(MaxStranger), QByteArray(MaxStranger, 's'),
         Verdict::NotVouched, 200},
        {"not vouched for, over it", checked(MaxStranger + 1), QByteArray(MaxStranger + 1, 's'), Verdict::NotVouched, 413},
        {"answered", checked(Cap), QByteArray(), Verdict::Answered, 401},
    };
    for (const Case& c : cases) {
        const qsizetype heads = m_heads.size();
        const qsizetype requests = m_requests.size();
        RawHttpClient* client = connectFrom("127.0.0.1");
        // The body, sent with the head, stays in the connection's buffer up to its read bound.
        client->send(c.head + c.body);
        ASSERT_TRUE(waitForHeads(int(heads) + 1)) << c.name;
        HttpRequestContext* context = m_heads.last();
        if (c.verdict == Verdict::Answered) {
            context->response()->send(HttpResponseStatusCode(401));
        } else {
            QTcpSocket* socket = m_plain->lastSocket();
            const qint64 waiting =
                qMin<qint64>(c.body.size(), http_server_core_impl::ServerSocketHandler::UnauthenticatedReadBufferSize);
            EXPECT_TRUE(waitFor([&]() { return socket->bytesAvailable() >= waiting; })) << c.name;
            EXPECT_EQ(http_server_core_impl::HttpUnauthenticatedBodyPool::heldBytes(), 0) << c.name;
            EXPECT_EQ(m_requests.size(), requests) << c.name;
            if (c.verdict == Verdict::Vouched)
                context->setRequesterAuthenticated();
            context->resumeRequestBody();
        }
        EXPECT_EQ(client->readResponse().statusCode, c.statusCode) << c.name;
        if (c.statusCode != 200) {
            EXPECT_TRUE(client->waitForDisconnected()) << c.name;
            EXPECT_EQ(m_requests.size(), requests) << c.name;
        }
    }

    // Vouched for, the body counts against the in-memory budget of the known requesters.
    const qsizetype heads = m_heads.size();
    connectFrom("127.0.0.1")->send(post(Cap, QByteArray(), true));
    connectFrom("127.0.0.1")->send(post(Cap, QByteArray(), true));
    RawHttpClient* client = connectFrom("127.0.0.1");
    client->send(checked(1));
    ASSERT_TRUE(waitForHeads(int(heads) + 3));
    HttpRequestContext* context = nullptr;
    for (qsizetype i = heads; i < m_heads.size(); ++i) {
        if (m_heads[i] != nullptr && m_heads[i]->request()->headers().contains(QStringLiteral("X-Check")))
            context = m_heads[i];
    }
    ASSERT_NE(context, nullptr);
    context->setRequesterAuthenticated();
    context->resumeRequestBody();
    expectRefusedForTheBudget(client);
}
