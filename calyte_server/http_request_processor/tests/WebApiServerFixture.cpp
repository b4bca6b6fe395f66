/*
 * Runs a fresh TLS server with the Web API for each test and gives the tests helpers to build
 * requests, send them and read the answers. SetUp() fills the engine with users, builds the server
 * over it, connects the receivers and only then listens, so port() and exchange() work only after
 * it. The header lines of bearer() and basic() go into get(), whose bytes go to exchange().
 */
#include "WebApiServerFixture.h"

#include "TcpConnectionPool.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "UserEngine.h"
#include "UserProperties.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QJsonDocument>

using http_request_processor_impl::HttpRequestProcessorImpl;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;

void WebApiServerFixture::TearDownTestSuite()
{
    // GoogleTest calls this once, after the suite's last test, so the worker threads are left
    // alone between its tests.
    TcpConnectionPool::stopWorkerThreads();
}

void WebApiServerFixture::SetUp()
{
    EngineTest::SetUp();
    const QList<QPair<qint64, QString>> users = {{AdminId, QStringLiteral("admin")}, {AliceId, QStringLiteral("alice")}};
    for (const auto& [userId, name] : users) {
        engine()->userEngine()->createUser(User(userId, name, User::passwordHash(QStringLiteral("pw-") + name),
                                                UserStatus::Active, userId == AdminId, UserProperties(), 1, 1));
    }

    const SslArgs sslArgs = test_support::TestCertificates::writeLocalhostFiles(directory());
    // A failure here returns from SetUp() with m_server still null. GoogleTest then skips the test
    // body but still calls TearDown(), where resetting the null pointer does nothing.
    ASSERT_FALSE(sslArgs.isNull());
    // Port 0 lets the system choose a free port, which port() reads back once the server listens.
    m_server = std::make_unique<CalyteServer>(
        CalyteServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), sslArgs, false,
                           directory() + QStringLiteral("/attachments"), 1800, 604800, CalyteServerIntervals()),
        engine(), nullptr);
    m_processor = new NetworkMessageProcessor(m_server.get(), m_server.get());
    // Both signals get their receivers before the listeners start, so no connection comes in
    // unheard.
    QObject::connect(m_server.get(), &CalyteServer::networkMessage, m_processor,
                     &NetworkMessageProcessor::onNetworkMessage);
    m_webApi = static_cast<HttpRequestProcessorImpl*>(
        HttpRequestProcessor::createImpl(m_server.get(), m_processor, QString(), m_server.get()));
    QObject::connect(m_server.get(), &CalyteServer::newHttpConnection, m_webApi, &HttpRequestProcessor::onNewHttpConnection);
    m_server->restartTcpUdpListeners();
    ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    test_support::processEventsFor(20);
}

void WebApiServerFixture::TearDown()
{
    // The server goes before the engine it was built over, and queued events get a turn in
    // between.
    m_server.reset();
    test_support::processEventsFor(50);
    EngineTest::TearDown();
}

quint16 WebApiServerFixture::port() const
{
    return m_server->currentlyListeningHostPort().port();
}

QByteArray WebApiServerFixture::createSession(qint64 userId)
{
    const QByteArray sessionId = UserSessionUtil::generateUserSessionId();
    // The session goes straight into the pool, without a login request or a password hash to
    // compute.
    m_server->userSessionPool()->createUserSession(userId, sessionId, ClientType::Web, QString(), QString(),
                                                   QByteArray(), false);
    return sessionId;
}

void WebApiServerFixture::updateUser(qint64 userId, const UserStatus& status, const QString& passwordHash)
{
    const User user = engine()->userEngine()->findUserByUserId(userId);
    engine()->userEngine()->updateUser(User(userId, user.userName(), passwordHash, status, user.isAdmin(),
                                            user.properties(), user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1));
}

RawHttpResponse WebApiServerFixture::exchange(const QByteArray& request, int timeoutMs)
{
    // A failed connection gives a default response instead of a test failure, so callers have to
    // check the status.
    RawHttpClient client;
    if (!client.connectTls(port()))
        return RawHttpResponse();
    client.send(request);
    return client.readResponse(false, timeoutMs);
}

QByteArray WebApiServerFixture::get(const QString& path, const QByteArray& headerLines)
{
    return "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n" + headerLines + "\r\n";
}

QByteArray WebApiServerFixture::bearer(const QByteArray& userSessionId)
{
    return "Authorization: Bearer " + userSessionId.toHex() + "\r\n";
}

QByteArray WebApiServerFixture::basic(const QByteArray& userNameAndPassword)
{
    return "Authorization: Basic " + userNameAndPassword.toBase64() + "\r\n";
}

QJsonObject WebApiServerFixture::jsonOf(const RawHttpResponse& response)
{
    // A body that is not a JSON object gives an empty object, and so an empty error text.
    return QJsonDocument::fromJson(response.body).object();
}

QString WebApiServerFixture::errorTextOf(const RawHttpResponse& response)
{
    return jsonOf(response).value(QLatin1String("errorText")).toString();
}
