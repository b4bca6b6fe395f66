#include "CalyteHttpServer.h"
#include "HttpSessionPool.h"
#include "WebApiServerFixture.h"

using test_support::RawHttpClient;
using test_support::RawHttpResponse;

class WebApiHostilePeerTest : public WebApiServerFixture
{
protected:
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
        ASSERT_EQ(kitSessionCount(), 0) << "after " << sent + batch;
    }
    EXPECT_EQ(ok, total);
    EXPECT_EQ(cookies, 0);

    // A request that brings the kit's cookie has its session as before.
    const RawHttpResponse withCookie =
        exchange(get(QStringLiteral("/api/v1/status"), bearer(admin) + "Cookie: SessionId=unknown\r\n"));
    EXPECT_EQ(withCookie.statusCode, 200);
    EXPECT_TRUE(withCookie.header("Set-Cookie").startsWith("SessionId="));
    EXPECT_EQ(kitSessionCount(), 1);
}

// The in-memory bound holds for a logged-in requester too, answered before any body byte.
TEST_F(WebApiHostilePeerTest, InMemoryBodyOverTheBoundIsRefusedAtItsHead)
{
    const QByteArray admin = createSession(AdminId);
    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port()));
    client.send("POST /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n" + bearer(admin) + "Content-Type: application/json\r\n"
                "Content-Length: " + QByteArray::number(HttpServer::MaxInMemoryBodyLength + 1) + "\r\n\r\n{");
    const RawHttpResponse response = client.readResponse();
    EXPECT_EQ(response.statusCode, 413);
    EXPECT_EQ(response.header("Connection"), "close");
    EXPECT_TRUE(client.waitForDisconnected());
}
