#include "HeapPeak.h"
#include "HttpServerFixture.h"
#include "HttpRequestRawBody.h"
#include "HttpSessionPool.h"
#include "MultipartTestBody.h"

#include <QElapsedTimer>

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
