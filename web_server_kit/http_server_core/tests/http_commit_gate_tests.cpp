#include "CommitGate.h"
#include "HttpServerFixture.h"

#include <poll.h>

using test_support::RawHttpResponse;
using test_support::processEventsFor;

namespace {

const QByteArray KeepAliveGet = "GET /a HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET /b HTTP/1.1\r\nConnection: keep-alive\r\n\r\n";

}  // namespace

class HttpCommitGateTest : public HttpServerFixture
{
};

// Answers made while a writing transaction is open go out, in request order, after its commit;
// those of a lost transaction become a 500 that closes the connection.
TEST_F(HttpCommitGateTest, AnswersWaitForTheCommitAndALostOneBecomesA500)
{
    CommitGate* gate = CommitGate::global();
    m_onRequest = [](HttpRequestContext* context) {
        context->response()->addCookie(HttpCookie(QStringLiteral("n"), QStringLiteral("v")));
        context->response()->send(QByteArray("stored ") + context->request()->path().toUtf8());
    };
    auto client = connectPlain();
    gate->transactionOpened();
    client->send(KeepAliveGet);
    ASSERT_TRUE(test_support::waitFor([&] { return m_requests.size() == 2; }));
    processEventsFor(50);
    EXPECT_EQ(client->totalReceived(), 0);
    gate->transactionCommitted();
    EXPECT_EQ(client->readResponse().body, "stored /a");
    EXPECT_EQ(client->readResponse().body, "stored /b");

    gate->transactionOpened();
    client->send(KeepAliveGet);
    ASSERT_TRUE(test_support::waitFor([&] { return m_requests.size() == 4; }));
    gate->transactionLost();
    const RawHttpResponse lost = client->readResponse();
    EXPECT_EQ(lost.statusCode, 500);
    EXPECT_EQ(lost.body, "The change was not stored.\n");
    EXPECT_EQ(lost.headerCount("Set-Cookie"), 0);
    EXPECT_EQ(lost.header("Connection"), "close");
    EXPECT_TRUE(client->waitForDisconnected());
    EXPECT_FALSE(client->unread().contains("stored"));
}

// An answer released by the commit is on the wire when the commit returns, without a further
// pass of the event loop, over plain TCP and over TLS.
TEST_F(HttpCommitGateTest, ReleasedAnswerIsSentWithinTheCommit)
{
    CommitGate* gate = CommitGate::global();
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArray("stored")); };
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_requests.clear();
        auto client = tls ? connectTls() : connectPlain();
        gate->transactionOpened();
        client->send("GET /a HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
        ASSERT_TRUE(test_support::waitFor([&] { return m_requests.size() == 1; }));
        EXPECT_EQ(client->totalReceived(), 0);
        gate->transactionCommitted();
        pollfd readable{int(client->socket()->socketDescriptor()), POLLIN, 0};
        EXPECT_EQ(::poll(&readable, 1, 2000), 1);
        EXPECT_EQ(client->readResponse().body, "stored");
    }
}
