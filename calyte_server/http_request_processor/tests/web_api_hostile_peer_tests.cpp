/*
 * Checks that a peer cannot make the server keep or write more than its limits allow, be it
 * sessions, log lines or request bodies. The tests speak raw HTTP over TLS to the fixture's server
 * and read its counters directly, as it runs in the same process. Where a body limit is at stake,
 * a request often announces more bytes than it sends, so that an answer proves a decision made
 * without the whole body. The log limiter and the count of held bytes are reached through static
 * functions, so the tests reset the one and wait for the other to return to zero.
 */
#include "CalyteHttpServer.h"
#include "HttpSessionPool.h"
#include "LogCapture.h"
#include "LogRateLimiter.h"
#include "TestUtil.h"
#include "WebApiServerFixture.h"

#include <QHostAddress>
#include <QJsonObject>
#include <memory>
#include <vector>

using test_support::RawHttpClient;
using test_support::RawHttpResponse;

class WebApiHostilePeerTest : public WebApiServerFixture
{
protected:
    // These are the HTTP server's own cookie sessions. createSession() fills the separate user
    // session pool, so a valid Bearer does not count here.
    int kitSessionCount() const { return m_webApi->httpServer()->sessionPool()->size(); }
};

// One keep-alive connection of a script with a Bearer: its requests leave no kit session behind.
TEST_F(WebApiHostilePeerTest, BearerRequestsLeaveNoKitSession)
{
    const QByteArray admin = createSession(AdminId);
    const QByteArray request =
        "GET /api/v1/status HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\n" + bearer(admin) + "\r\n";
    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port()));
    // 200 rounds of 50 requests, each round written at once and then answered in order on the same
    // connection. Reading the answers between rounds keeps the bytes under way small.
    const int total = 10000;
    const int batch = 50;
    int ok = 0;
    int cookies = 0;
    for (int sent = 0; sent < total; sent += batch) {
        QByteArray bytes;
        for (int i = 0; i < batch; ++i)
            bytes += request;
        client.send(bytes);
        for (int i = 0; i < batch; ++i) {
            const RawHttpResponse response = client.readResponse();
            ok += response.statusCode == 200 ? 1 : 0;
            cookies += response.headerCount("Set-Cookie");
        }
        // Checked after each round, so a session left behind stops the test after 50 requests
        // instead of 10000.
        ASSERT_EQ(kitSessionCount(), 0) << "after " << sent + batch;
    }
    EXPECT_EQ(ok, total);
    EXPECT_EQ(cookies, 0);

    // A request that brings the kit's cookie has its session as before.
    const RawHttpResponse withCookie =
        exchange(get(QStringLiteral("/api/v1/status"), bearer(admin) + "Cookie: SessionId=unknown\r\n"));
    // This request has the same Bearer as those before, so the cookie alone makes the difference.
    // Its id matches nothing in the empty pool, and the server answers with a cookie of its own
    // and holds one session.
    EXPECT_EQ(withCookie.statusCode, 200);
    EXPECT_TRUE(withCookie.header("Set-Cookie").startsWith("SessionId="));
    EXPECT_EQ(kitSessionCount(), 1);
}

// What a stranger's proof of identity makes the server write, malformed or refused, is bounded
// per kind, whatever the number of requests.
TEST_F(WebApiHostilePeerTest, LinesOfMalformedProofsAreRateLimitedPerKind)
{
    // Each proof fails in its own way: "zz" has no hex digits, "abc" leaves half a byte over, and
    // "x" decodes properly but has no colon between name and password.
    const QList<QPair<const char*, QByteArray>> proofs = {
        {"Bearer not in hex", "Authorization: Bearer zz\r\n"},
        {"Bearer of odd length", "Authorization: Bearer abc\r\n"},
        {"cookie not in hex", "Cookie: CalyteUserSessionId=zz\r\n"},
        {"no scheme", "Authorization: zz\r\n"},
        {"unknown scheme", "Authorization: Digest x\r\n"},
        {"Basic without a colon", "Authorization: Basic " + QByteArray("x").toBase64() + "\r\n"},
    };
    // Has to stay above LinesPerWindow, or the limit would hold even without any limiting.
    constexpr int Requests = 30;
    for (const auto& [name, proof] : proofs) {
        // The limiter's state outlives a round of this loop. Without the reset, lines of one kind
        // could use up the window and make the next kind look limited when it is not. The capture
        // is new for each kind, so its count starts at zero.
        LogRateLimiter::resetAll();
        test_support::LogCapture log;
        for (int i = 0; i < Requests; ++i) {
            // exchange() opens a new connection each time, so a limit kept per connection would
            // not pass.
            const int status = exchange(get(QStringLiteral("/api/v1/status"), proof), BasicTimeoutMs).statusCode;
            ASSERT_TRUE(status == 400 || status == 401) << name << " " << i << " " << status;
        }
        EXPECT_LE(log.count(), LogRateLimiter::LinesPerWindow) << name << "\n"
                                                               << log.messages().join('\n').toStdString();
    }
}

// The in-memory bound holds for a logged-in requester too, answered before any body byte.
TEST_F(WebApiHostilePeerTest, InMemoryBodyOverTheBoundIsRefusedAtItsHead)
{
    const QByteArray admin = createSession(AdminId);
    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port()));
    // One byte over the bound is announced but only "{" is sent. A server that waited for the body
    // would never answer.
    client.send("POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + bearer(admin) + "Content-Type: application/json\r\n"
                "Content-Length: " + QByteArray::number(HttpServer::MaxInMemoryBodyLength + 1) + "\r\n\r\n{");
    const RawHttpResponse response = client.readResponse();
    EXPECT_EQ(response.statusCode, 413);
    EXPECT_EQ(response.header("Connection"), "close");
    // The connection has to end, as the unsent rest of the body could not be told from a next
    // request.
    EXPECT_TRUE(client.waitForDisconnected());
}

// The kit's own refusals of Web API paths carry the JSON error body and the cross-origin headers
// of every other refusal; a stranger's body is bounded at its head, a known requester's and one
// whose Basic password is yet to be checked only by the in-memory bound.
TEST_F(WebApiHostilePeerTest, RefusalsAtTheHeadCarryTheJsonErrorBody)
{
    const QByteArray admin = createSession(AdminId);
    const QByteArray overStranger = QByteArray::number(HttpServer::MaxUnauthenticatedBodyLength + 1);
    struct Case
    {
        const char* name;
        QByteArray request;
        int statusCode;
        QString errorText;
    };
    // The first row is refused for giving no length at all, even with a valid Bearer. The login
    // has no proof of identity and fails one byte over the smaller bound, while the last two rows
    // have to exceed the in-memory bound to be refused.
    const QList<Case> cases = {
        {"chunked", "POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + bearer(admin) + "Transfer-Encoding: chunked\r\n\r\n",
         411, QStringLiteral("Content-Length required")},
        {"login over the stranger's bound",
         "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: " + overStranger
             + "\r\n\r\n{",
         413, QStringLiteral("Request body too large")},
        {"Basic, not yet checked, over the in-memory bound",
         "POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + basic("admin:pw-admin")
             + "Content-Type: application/json\r\nContent-Length: "
             + QByteArray::number(HttpServer::MaxInMemoryBodyLength + 1) + "\r\n\r\n{",
         413, QStringLiteral("Request body too large")},
        {"known requester over the in-memory bound",
         "POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + bearer(admin) + "Content-Type: application/json\r\nContent-Length: "
             + QByteArray::number(HttpServer::MaxInMemoryBodyLength + 1) + "\r\n\r\n{",
         413, QStringLiteral("Request body too large")},
    };
    for (const Case& c : cases) {
        // Each case needs its own connection, since a refusal closes it.
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port())) << c.name;
        client.send(c.request);
        const RawHttpResponse response = client.readResponse();
        EXPECT_EQ(response.statusCode, c.statusCode) << c.name;
        EXPECT_EQ(response.header("Connection"), "close") << c.name;
        EXPECT_EQ(response.header("Content-Type"), "application/json") << c.name;
        EXPECT_EQ(response.header("Access-Control-Allow-Methods"), "HEAD, GET, OPTIONS, POST, PUT, DELETE") << c.name;
        EXPECT_EQ(jsonOf(response).value(QLatin1String("httpStatusCode")).toInt(), c.statusCode) << c.name;
        EXPECT_EQ(errorTextOf(response), c.errorText) << c.name;
        EXPECT_TRUE(client.waitForDisconnected()) << c.name;
    }
    // A known requester's body over the stranger's bound is read.
    const QByteArray room = "{\"roomType\": 0, \"userId\": 2}" + QByteArray(HttpServer::MaxUnauthenticatedBodyLength, ' ');
    // JSON allows white space after the object, so the added spaces carry the body past the
    // stranger's bound without changing what it says.
    EXPECT_EQ(exchange("POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + bearer(admin)
                       + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(room.size()) + "\r\n\r\n"
                       + room)
                  .statusCode,
              200);
    // So is one whose Basic password is right, once it is checked.
    const QByteArray fields = "{\"nickname\": \"x\"}" + QByteArray(HttpServer::MaxUnauthenticatedBodyLength, ' ');
    // The longer timeout leaves room for the password hash, which has to be checked before the
    // request is carried out.
    const RawHttpResponse checked =
        exchange("PUT /api/v1/users/2/profile-fields HTTP/1.1\r\nHost: localhost\r\n" + basic("admin:pw-admin")
                     + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(fields.size())
                     + "\r\n\r\n" + fields,
                 BasicTimeoutMs);
    EXPECT_EQ(checked.statusCode, 200) << checked.body.constData();
    // Outside the Web API the refusal stays bare.
    const RawHttpResponse page = exchange("POST /index.html HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(page.statusCode, 411);
    EXPECT_EQ(page.header("Content-Length"), "0");
}

// Strangers of one address hold login bodies up to their share; the next is told to come back,
// while an administrator's post from the same address and a login from another go through.
TEST_F(WebApiHostilePeerTest, StrangersOfOneAddressCannotShutOthersOut)
{
    // 240000 bytes, room for four bodies of the 60000 that loginHead announces.
    constexpr qint64 Share = 4 * 60000;
    m_webApi->httpServer()->setBodyLimits({HttpServer::MaxInMemoryBodyLength, HttpServer::InMemoryBodyBudget,
                                           HttpServer::MaxUnauthenticatedBodyLength, HttpServer::UnauthenticatedBodyPool,
                                           Share});
    const QByteArray loginHead =
        "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: 60000\r\n\r\n";
    const auto connectFrom = [this](const char* address) {
        auto client = std::make_unique<RawHttpClient>();
        EXPECT_TRUE(client->bindTo(QHostAddress(QString::fromLatin1(address))));
        EXPECT_TRUE(client->connectTls(port()));
        return client;
    };
    std::vector<std::unique_ptr<RawHttpClient>> strangers;
    for (int i = 0; i < 4; ++i) {
        strangers.push_back(connectFrom("127.0.0.2"));
        // "{" and 59998 spaces make 59999 bytes, one short of the announced length, so the body
        // never completes and its bytes stay held.
        strangers.back()->send(loginHead + "{" + QByteArray(59998, ' '));
    }
    // The bytes arrive in their own time, so the fifth stranger has to wait until all are counted:
    // 4 * 59999 = 239996, which leaves 4 bytes of the share.
    ASSERT_TRUE(test_support::waitFor([]() {
        return HttpServer::unauthenticatedBodyBytesHeldFrom(QHostAddress(QStringLiteral("127.0.0.2"))) == 4 * 59999;
    }));
    const auto beyond = connectFrom("127.0.0.2");
    beyond->send(loginHead + "{" + QByteArray(59998, ' '));
    const RawHttpResponse refused = beyond->readResponse();
    EXPECT_EQ(refused.statusCode, 503);
    EXPECT_EQ(refused.header("Retry-After"), QByteArray::number(HttpServer::BodyBudgetRetryAfterSeconds));
    EXPECT_EQ(errorTextOf(refused), QStringLiteral("Too many request bodies at once, please retry"));

    // Over 2048 bytes, far more than the 4 left to this address, so the post succeeds only if a
    // Bearer's body is not charged to the strangers' share.
    const QByteArray room = "{\"roomType\": 0, \"userId\": 2}" + QByteArray(2048, ' ');
    const auto admin = connectFrom("127.0.0.2");
    admin->send("POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + bearer(createSession(AdminId))
                + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(room.size()) + "\r\n\r\n" + room);
    EXPECT_EQ(admin->readResponse().statusCode, 200);
    const QByteArray login = "{\"userName\": \"alice\", \"password\": \"pw-alice\"}";
    const auto other = connectFrom("127.0.0.3");
    other->send("POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(login.size()) + "\r\n\r\n" + login);
    EXPECT_EQ(other->readResponse(false, BasicTimeoutMs).statusCode, 200);
    // Still without an answer, the four were not dropped to make room for the others.
    for (const auto& stranger : strangers)
        EXPECT_TRUE(stranger->unread().isEmpty());

    // Destroying the clients ends their connections, which has to give back the held bytes of
    // every address.
    strangers.clear();
    EXPECT_TRUE(test_support::waitFor([]() { return HttpServer::unauthenticatedBodyBytesHeld() == 0; }));
}
