/*
 * Checks how sessions are created, found again by their cookie and removed after their lifetime.
 * SetUp installs a callback that asks each request for its session and records it, and a clock
 * that returns m_now, so the tests move time by changing that member instead of waiting. The
 * requests go over connections of their own, so only the cookie can link them to a session.
 */
#include "HttpServerFixture.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"

#include <QRegularExpression>

using test_support::RawHttpResponse;

class HttpSessionTest : public HttpServerFixture
{
protected:
    void SetUp() override
    {
        // The base class has to be set up first, since the next line already uses m_server.
        HttpServerFixture::SetUp();
        m_server->setClock([this]() { return m_now; });
        m_onRequest = [this](HttpRequestContext* context) {
            m_sessions.append(context->session());
            context->session();  // a second call adds nothing
            context->response()->send(QByteArray("ok"));
        };
    }

    RawHttpResponse exchangeTls(const QByteArray& request)
    {
        auto client = connectTls();
        client->send(request);
        return client->readResponse();
    }

    qint64 m_now = 1000000000000;
    // A QPointer turns null when its session is deleted, which is how the sweep test sees the
    // deletion.
    QList<QPointer<HttpSession>> m_sessions;
};

TEST_F(HttpSessionTest, FirstSessionSetsItsCookieAndTheCookieFindsItAgain)
{
    const RawHttpResponse first = exchangeTls("GET / HTTP/1.1\r\n\r\n");
    ASSERT_EQ(first.headerCount("Set-Cookie"), 1);
    const QByteArray cookie = first.header("Set-Cookie");
    const QRegularExpressionMatch match =
        QRegularExpression("^SessionId=([0-9a-f]{40});Path=/;Secure;HttpOnly;SameSite=Strict;$").match(QString::fromLatin1(cookie));
    ASSERT_TRUE(match.hasMatch()) << cookie.constData();
    const QByteArray id = match.captured(1).toLatin1();
    ASSERT_EQ(m_sessions.size(), 1);
    EXPECT_EQ(m_sessions.first()->sessionId(), id);

    // Moved on so that the updated access time differs from the time of creation.
    m_now += 1000;
    const RawHttpResponse again = exchangeTls("GET / HTTP/1.1\r\nCookie: a=b; SessionId=" + id + "\r\n\r\n");
    EXPECT_EQ(again.headerCount("Set-Cookie"), 0);
    EXPECT_EQ(m_sessions.at(1), m_sessions.at(0));
    EXPECT_EQ(m_sessions.at(1)->lastAccessUtcMillis(), m_now);

    // Identifiers are compared by case: the same digits in upper case find nothing and start a
    // second session.
    const RawHttpResponse upper = exchangeTls("GET / HTTP/1.1\r\nCookie: SessionId=" + id.toUpper() + "\r\n\r\n");
    EXPECT_EQ(upper.headerCount("Set-Cookie"), 1);
    EXPECT_NE(m_sessions.at(2), m_sessions.at(0));
    EXPECT_EQ(m_server->sessionPool()->size(), 2);

    // Over a plain socket the cookie is not marked secure.
    auto plain = connectPlain();
    plain->send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(plain->readResponse().header("Set-Cookie").contains("Secure"));
}

TEST_F(HttpSessionTest, SweepKeepsTheLifetimeAndDeletesWhatIsOlder)
{
    exchangeTls("GET / HTTP/1.1\r\n\r\n");
    m_now += 1;
    exchangeTls("GET / HTTP/1.1\r\n\r\n");
    ASSERT_EQ(m_sessions.size(), 2);
    const QPointer<HttpSession> older = m_sessions.at(0);
    const QPointer<HttpSession> newer = m_sessions.at(1);
    QList<HttpSession*> announced;
    // Connected before the sweeps to count that the deletion is announced once.
    QObject::connect(older, &HttpSession::isAboutToBeDestroyed, [&announced](HttpSession* s) { announced.append(s); });

    // At exactly the lifetime the older session stays. One millisecond later it is over the limit
    // and goes, while the newer one, created 1 ms after it, has just reached the limit and is
    // kept.
    m_now = older->lastAccessUtcMillis() + HttpServer::SessionLifetimeMs;
    m_server->sessionPool()->service();
    EXPECT_FALSE(older.isNull());
    m_now += 1;
    m_server->sessionPool()->service();
    EXPECT_TRUE(older.isNull());
    EXPECT_FALSE(newer.isNull());
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(m_server->sessionPool()->size(), 1);
}

TEST(HttpSessionIdTest, IdsAreFortyLowerCaseHexDigitsAndDiffer)
{
    // Two calls in a row have to differ, so the result cannot hang on a fixed value.
    const QByteArray a = HttpSession::generateRandomSessionId();
    const QByteArray b = HttpSession::generateRandomSessionId();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(QString::fromLatin1(a)).hasMatch());
    EXPECT_NE(a, b);
}
