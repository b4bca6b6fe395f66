/*
 * Starts a real server process and drives its HTTPS interface from outside, comparing status
 * codes, headers and bodies with exact expectations. The fixture gives each of its tests a new
 * server with one administrator, while the upload test starts a server of its own without one.
 * Requests are built as raw HTTP text and sent over a fresh TLS connection, or passed to curl
 * where curl's own output or exit code is what counts. Sessions and access tokens obtained over
 * the native protocol serve as credentials for the HTTP requests, so logging in natively has to
 * come before them. Each test stops its server at the end, and the login test then searches the
 * server's output for secrets.
 */
#include "CalyteTestClient.h"
#include "NetworkMessageClasses.h"
#include "RawHttpClient.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "UserProperties.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::HashTimeoutMs;
using test_support::CalyteTestClient;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::ServerProcess;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// Compared byte for byte, including the four-space indentation, the key order and the final
// newline. Its size is also the Content-Length expected for HEAD, so a change in how the server
// formats JSON shows up in both checks.
const QByteArray WrongPathBody = "{\n    \"errorText\": \"Wrong request path\",\n    \"httpStatusCode\": 400\n}\n";

// The server with an administrator and the test certificate for "localhost", so that the test
// clients trust it.
class WebApiEndToEndTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on m_port being a
    // real port. Port 0 means the start failed, and the server's output is then printed as the
    // reason.
    void SetUp() override
    {
        m_port = server_test::startWithTrustedCertificateAndAdmin(m_server, AdminName, AdminPassword);
        ASSERT_NE(m_port, 0) << m_server.output().toStdString();
    }

    QString url(const QString& scheme, const QString& target) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(target);
    }

    // Opens a new connection for each request, so nothing carries over between calls except what
    // the header lines contain. A failed connect gives a default response, which the caller's
    // checks have to catch. HEAD has to be told to the reader, because its answer announces a
    // Content-Length but no body follows. Requests that may make the server check a password pass
    // HashTimeoutMs in place of the default ten seconds.
    RawHttpResponse exchange(const QByteArray& request, int timeoutMs = 10000)
    {
        RawHttpClient client;
        if (!client.connectTls(m_port))
            return RawHttpResponse();
        client.send(request);
        return client.readResponse(request.startsWith("HEAD "), timeoutMs);
    }

    // Each line in headerLines must end in CRLF, since the blank line that closes the head is
    // appended directly after it. With no extra lines, the Host line is followed at once by that
    // blank line.
    static QByteArray get(const QByteArray& path, const QByteArray& headerLines = QByteArray())
    {
        return "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + headerLines + "\r\n";
    }
    // Content-Length is counted from the body's bytes, so "x" is sent with 1 and an empty body
    // with 0. As in get(), every extra header line has to bring its own CRLF.
    static QByteArray post(const QByteArray& path, const QByteArray& body, const QByteArray& headerLines = QByteArray())
    {
        return "POST " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\n" + headerLines + "\r\n" + body;
    }

    // Logs the administrator in over the native protocol and hands over the connected client. It
    // uses EXPECT because gtest's ASSERT macros need a function returning void. When no login
    // response arrives the two outputs stay untouched, so callers must check that the session id
    // is not empty before they use it.
    std::unique_ptr<CalyteTestClient> loggedInNativeClient(QByteArray* userSessionId, qint64* userId)
    {
        auto client = std::make_unique<CalyteTestClient>();
        EXPECT_TRUE(client->connectToServer(m_port));
        EXPECT_NE(client->handshake(), nullptr);
        client->send(LoginRequest(Request::nextRequestId(), AdminName, AdminPassword, ClientType::LinuxDesktop,
                                  QString(), false));
        const auto response = client->waitFor<LoginResponse>(HashTimeoutMs);
        EXPECT_NE(response, nullptr);
        if (response != nullptr) {
            *userSessionId = response->userSessionId();
            *userId = response->userId();
        }
        return client;
    }

    // Asks for a new token over the native connection. A missing response gives an empty array,
    // which the callers catch by asserting a size of 16 bytes.
    QByteArray renewToken(CalyteTestClient* client, qint64 userId)
    {
        client->send(RenewWebApiAccessTokenRequest(Request::nextRequestId(), userId, 0));
        const auto response = client->waitFor<RenewWebApiAccessTokenResponse>();
        return response != nullptr ? response->webApiAccessToken() : QByteArray();
    }

    // gtest builds a new fixture object for each test, so each one has its own process, and users
    // or sessions made in one test do not exist in the next.
    ServerProcess m_server{server_test::serverPath()};
    quint16 m_port = 0;
};

// A body that is not JSON, or whose top level is not an object, gives an empty object, so a bad
// answer fails the comparison that follows instead of crashing the test.
QJsonObject jsonOf(const RawHttpResponse& response)
{
    return QJsonDocument::fromJson(response.body).object();
}

// Gives an empty string when the body has no errorText, which differs from all the messages
// expected here.
QString errorTextOf(const RawHttpResponse& response)
{
    return jsonOf(response).value(QLatin1String("errorText")).toString();
}

// One of the two headers is enough for true. The exact values of both are checked once, on the
// OPTIONS answer.
bool hasCorsHeaders(const RawHttpResponse& response)
{
    return response.headerCount("Access-Control-Allow-Headers") + response.headerCount("Access-Control-Allow-Methods") > 0;
}

TEST_F(WebApiEndToEndTest, FrontDoorChecksHostRedirectsPlainHttpAndSetsItsHeaders)
{
    // No Host: 400, empty, nothing of the front door's headers.
    const QByteArray noHost = server_test::curl(
        {QStringLiteral("-sk"), QStringLiteral("-i"), QStringLiteral("-H"), QStringLiteral("Host:"), url("https", "/api/v1/status")});
    // Given "Host:" with no value, curl leaves out the header it would otherwise add. The option
    // -i puts the response head into the output, so the checks work on the raw text.
    EXPECT_TRUE(noHost.startsWith("HTTP/1.1 400 Bad Request\r\n")) << noHost.constData();
    EXPECT_TRUE(noHost.contains("Content-Length: 0\r\n"));
    EXPECT_FALSE(noHost.contains("Access-Control"));
    EXPECT_FALSE(noHost.contains("Cache-Control"));

    // curl does not follow redirects unless told to, so the 301 itself is seen. Plain HTTP goes to
    // the same port as TLS, and the Location must keep that port, the path and the query, changing
    // only the scheme.
    const QByteArray redirect = server_test::curl({QStringLiteral("-s"), QStringLiteral("-i"), url("http", "/a?b=1")});
    EXPECT_TRUE(redirect.startsWith("HTTP/1.1 301 Moved Permanently\r\n")) << redirect.constData();
    EXPECT_TRUE(redirect.contains(QStringLiteral("\r\nLocation: %1\r\n").arg(url("https", "/a?b=1")).toUtf8()));
    EXPECT_FALSE(redirect.contains("Access-Control"));

    // Sent without credentials: OPTIONS is answered with 200 and the headers alone, while a GET of
    // the same path without them is refused.
    const RawHttpResponse options = exchange("OPTIONS /api/v1/status HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(options.statusCode, 200);
    EXPECT_TRUE(options.body.isEmpty());
    EXPECT_EQ(options.header("Access-Control-Allow-Headers"),
              QByteArray("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"));
    EXPECT_EQ(options.header("Access-Control-Allow-Methods"), QByteArray("HEAD, GET, OPTIONS, POST, PUT, DELETE"));
    EXPECT_EQ(options.header("Cache-Control"), QByteArray("private, max-age=0, s-maxage=0, no-cache, no-store"));
    EXPECT_EQ(options.headerCount("Access-Control-Allow-Origin"), 0);
    EXPECT_EQ(options.headerCount("Set-Cookie"), 0);

    // A path under /api/ with an unknown version still gets a JSON answer and the usual headers,
    // unlike the paths at the end of this test, which get no answer at all.
    const RawHttpResponse otherVersion = exchange(get("/api/v2/x"));
    EXPECT_EQ(otherVersion.statusCode, 400);
    EXPECT_EQ(otherVersion.body, WrongPathBody);
    EXPECT_EQ(otherVersion.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(otherVersion.header("Cache-Control"), QByteArray("private, max-age=0, s-maxage=0, no-cache, no-store"));
    // No route has the method HEAD; the answer to HEAD has the length of that body and no body.
    const RawHttpResponse head = exchange("HEAD /api/v1/rooms HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(head.statusCode, 400);
    EXPECT_EQ(head.header("Content-Length"), QByteArray::number(WrongPathBody.size()));
    EXPECT_TRUE(hasCorsHeaders(head));

    // Neither a Web API path (the prefix's letter case differs) nor a browser-client file: closed
    // unanswered.
    for (const QString& path : {QStringLiteral("/API/v1/status"), QStringLiteral("/a.png")}) {
        // Exit code 52 is curl's "empty reply from server": the connection and the TLS handshake
        // succeeded, but no response bytes came. A refused connection or a failed handshake would
        // give a different code, so the number matters as much as the empty output.
        int exitCode = 0;
        const QByteArray answer =
            server_test::curl({QStringLiteral("-sk"), QStringLiteral("-i"), url("https", path)}, &exitCode);
        EXPECT_TRUE(answer.isEmpty()) << path.toStdString() << answer.constData();
        EXPECT_EQ(exitCode, 52) << path.toStdString();
    }

    server_test::stop(m_server);
}

TEST_F(WebApiEndToEndTest, LoginStatusByEveryProofAndLogout)
{
    QByteArray nativeSessionId;
    qint64 adminId = -1;
    const auto native = loggedInNativeClient(&nativeSessionId, &adminId);
    // Fatal, because the bearer checks, the token renewals and the final native logout all need
    // this session.
    ASSERT_FALSE(nativeSessionId.isEmpty());
    const QByteArray status = "/api/v1/status";
    const auto statusWith = [&](const QByteArray& headerLines, int timeoutMs = 10000) {
        return exchange(get(status, headerLines), timeoutMs);
    };

    // Login: the user session cookie exactly, and the requester's id.
    const QByteArray credentials = "{\"userName\": \"admin\", \"password\": \"" + AdminPassword.toUtf8() + "\"}";
    const RawHttpResponse login = exchange(post("/api/v1/login", credentials), HashTimeoutMs);
    ASSERT_EQ(login.statusCode, 200) << login.raw.constData();
    // The whole object is compared, so an additional field in the answer fails as well as a
    // missing one.
    EXPECT_EQ(jsonOf(login), QJsonObject({{"httpStatusCode", 200}, {"userId", adminId}}));
    ASSERT_EQ(login.headerCount("Set-Cookie"), 1);
    const QByteArray setCookie = login.header("Set-Cookie");
    // The anchors make the pattern cover the entire header value, so an added or reordered
    // attribute fails. The 64 lowercase hex digits stand for 32 bytes, and the capture group
    // yields the value for the later requests.
    const QRegularExpressionMatch cookieMatch =
        QRegularExpression(QStringLiteral("^CalyteUserSessionId=([0-9a-f]{64});Path=/api/v1;Secure;HttpOnly;SameSite=Strict;$"))
            .match(QString::fromLatin1(setCookie));
    ASSERT_TRUE(cookieMatch.hasMatch()) << setCookie.constData();
    const QByteArray cookieValue = cookieMatch.captured(1).toLatin1();
    const QByteArray cookie = "Cookie: CalyteUserSessionId=" + cookieValue + "\r\n";

    const RawHttpResponse wrong =
        exchange(post("/api/v1/login", "{\"userName\": \"admin\", \"password\": \"wrong-password\"}"), HashTimeoutMs);
    EXPECT_EQ(wrong.statusCode, 401);
    EXPECT_EQ(errorTextOf(wrong), QStringLiteral("The username or password is invalid."));
    EXPECT_EQ(wrong.headerCount("Set-Cookie"), 0);
    // Text that does not parse is refused with 400 and the parser's message. The "[]" below does
    // parse but holds no user name or password, so it ends as a failed login with 401.
    const RawHttpResponse notJson = exchange(post("/api/v1/login", "x"));
    EXPECT_EQ(notJson.statusCode, 400);
    EXPECT_EQ(errorTextOf(notJson), QStringLiteral("JSON Parse Error: illegal value"));
    const RawHttpResponse array = exchange(post("/api/v1/login", "[]"), HashTimeoutMs);
    EXPECT_EQ(array.statusCode, 401);
    EXPECT_EQ(errorTextOf(array), QStringLiteral("The username or password is invalid."));

    // Bearer of a live session in any case of the scheme, and the cookie.
    for (const QByteArray scheme : {"Bearer", "bearer", "BEARER"}) {
        const RawHttpResponse answer = statusWith("Authorization: " + scheme + " " + nativeSessionId.toHex() + "\r\n");
        EXPECT_EQ(answer.statusCode, 200) << scheme.constData();
        EXPECT_EQ(jsonOf(answer), QJsonObject({{"httpStatusCode", 200}, {"userId", adminId}}));
    }
    EXPECT_EQ(jsonOf(statusWith(cookie)).value("userId").toInteger(), adminId);

    // A renewed access token authenticates, the one before it no longer.
    const QByteArray firstToken = renewToken(native.get(), adminId);
    // 16 bytes, sent as 32 hex digits in the Authorization header.
    ASSERT_EQ(firstToken.size(), 16);
    EXPECT_EQ(statusWith("Authorization: Bearer " + firstToken.toHex() + "\r\n").statusCode, 200);
    const QByteArray secondToken = renewToken(native.get(), adminId);
    ASSERT_EQ(secondToken.size(), 16);
    // Asked once without polling, so the first token has to be invalid as soon as the response
    // with the second has arrived.
    const RawHttpResponse oldToken = statusWith("Authorization: Bearer " + firstToken.toHex() + "\r\n");
    EXPECT_EQ(oldToken.statusCode, 401);
    EXPECT_EQ(errorTextOf(oldToken), QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    // Sent in upper case to show that the letter case of the hex digits does not matter.
    EXPECT_EQ(statusWith("Authorization: Bearer " + secondToken.toHex().toUpper() + "\r\n").statusCode, 200);

    // One row of the table below: the header lines to send, then the status and message that must
    // come back.
    struct Refusal
    {
        QByteArray headerLines;
        int status;
        QString errorText;
    };
    // "abc" has only hex digits but an odd number of them, while "zz" has the right length for a
    // byte but no hex digits. The unknown user "bob" gets the same answer as a wrong password, so
    // the reply does not tell which names exist. "admin:a:b" is refused for its second colon. A
    // cookie that is not hex is treated like no cookie at all, hence the same message as for the
    // empty row.
    const QList<Refusal> refusals = {
        {"Authorization: Bearer abc\r\n", 400, "The Bearer must be in hex format"},
        {"Authorization: Bearer zz\r\n", 400, "The Bearer must be in hex format"},
        {"Authorization: Token x\r\n", 400, "Unsupported Authorization scheme: Token"},
        {"Authorization: Bearer\r\n", 400, "Malformed the Authorization HTTP-header value"},
        {"Authorization: Basic " + QByteArray("admin:wrong-password").toBase64() + "\r\n", 401, "Invalid user name or password"},
        {"Authorization: Basic " + QByteArray("bob:x").toBase64() + "\r\n", 401, "Invalid user name or password"},
        {"Authorization: Basic " + QByteArray("admin:a:b").toBase64() + "\r\n", 401, "Invalid authentication parameters"},
        {"", 400, "The Authorization HTTP-header or CalyteUserSessionId cookie expected"},
        {"Cookie: CalyteUserSessionId=zz\r\n", 400, "The Authorization HTTP-header or CalyteUserSessionId cookie expected"},
        // A failing header wins over a good cookie.
        {"Authorization: Bearer zz\r\n" + cookie, 400, "The Bearer must be in hex format"},
    };
    for (const Refusal& refusal : refusals) {
        // Adds the header lines to any failure message, since all rows share the same checks.
        SCOPED_TRACE(refusal.headerLines.constData());
        const RawHttpResponse answer = statusWith(refusal.headerLines, HashTimeoutMs);
        EXPECT_EQ(answer.statusCode, refusal.status);
        EXPECT_EQ(jsonOf(answer), QJsonObject({{"errorText", refusal.errorText}, {"httpStatusCode", refusal.status}}));
        EXPECT_TRUE(hasCorsHeaders(answer));
    }
    const RawHttpResponse basic =
        statusWith("Authorization: Basic " + ("admin:" + AdminPassword.toUtf8()).toBase64() + "\r\n", HashTimeoutMs);
    EXPECT_EQ(jsonOf(basic).value("userId").toInteger(), adminId);

    // Logout by the cookie ends the login's session; the native one stays until its own logout.
    const RawHttpResponse logout = exchange(post("/api/v1/logout", "", cookie));
    EXPECT_EQ(logout.statusCode, 200);
    EXPECT_EQ(jsonOf(logout), QJsonObject({{"httpStatusCode", 200}}));
    EXPECT_EQ(logout.headerCount("Set-Cookie"), 1) << "only the HTTP session's";
    const QByteArray httpSessionCookie = logout.header("Set-Cookie");
    // Testing the start of the value tells this cookie from the user session cookie, whose name
    // also ends in "SessionId".
    ASSERT_TRUE(httpSessionCookie.startsWith("SessionId=")) << httpSessionCookie.constData();
    // "SessionId=" is 10 characters long. For "SessionId=ab12;Path=/" the semicolon is at 14, so
    // 14 - 10 = 4 characters are taken from position 10, giving "ab12".
    const QByteArray httpSessionId = httpSessionCookie.mid(10, httpSessionCookie.indexOf(';') - 10);
    // Polled, so the test allows for the session ending a little after the logout was answered.
    // Every attempt is a new request with the old cookie.
    EXPECT_TRUE(waitFor([&] { return statusWith(cookie).statusCode == 401; }));
    EXPECT_EQ(errorTextOf(statusWith(cookie)), QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    const QByteArray nativeBearer = "Authorization: Bearer " + nativeSessionId.toHex() + "\r\n";
    // Must run before the native logout below: it shows that ending one session of a user leaves
    // that user's other session valid.
    EXPECT_EQ(statusWith(nativeBearer).statusCode, 200);
    native->send(LogoutRequest(Request::nextRequestId()));
    EXPECT_NE(native->waitFor<LogoutResponse>(), nullptr);
    EXPECT_TRUE(waitFor([&] { return statusWith(nativeBearer).statusCode == 401; }));

    server_test::stop(m_server);
    // Read after the stop, so that what the server writes while shutting down is searched too.
    const QString log = m_server.output();
    // An empty entry would fail the search, because every string contains the empty string. The
    // values above therefore have to be filled by the time this list is built.
    QList<QByteArray> secrets = {AdminPassword.toUtf8(), "wrong-password", cookieValue, nativeSessionId.toHex(),
                                 firstToken.toHex(), secondToken.toHex(), httpSessionId};
    for (const QByteArray& secret : secrets) {
        // Hex may be logged in either letter case, so case is ignored here. In Base64 the case
        // carries data, so the next check is exact.
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret), Qt::CaseInsensitive)) << secret.constData();
        EXPECT_FALSE(log.contains(QString::fromLatin1(secret.toBase64()))) << secret.constData();
    }
    // The form in which a Basic header carries the name and password together.
    EXPECT_FALSE(log.contains(QString::fromLatin1(("admin:" + AdminPassword.toUtf8()).toBase64())));
}

// A stranger's upload is refused at its head, as any stranger's body over 64 KiB: nothing of it
// reaches a temporary file, and the server takes no more than its socket buffer before it closes.
TEST(WebApiUploadEndToEndTest, UnauthenticatedGigabyteMultipartIsAnsweredAtItsHead)
{
    ServerProcess server(server_test::serverPath());
    const QString temporaryDir = server.dir() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temporaryDir));
    // Has to be set before start(), since a process receives its environment at launch. On Unix,
    // Qt takes its temporary directory from TMPDIR, so temporary files land where the test can
    // look for them.
    server.setEnvironmentValue(QStringLiteral("TMPDIR"), temporaryDir);
    const SslCertificateChain& localhost = TestCertificates::localhost();
    ASSERT_TRUE(server.start(server.defaultArgs() + server_test::writeCertificateFiles(server, localhost.certificates(),
                                                                                        localhost.privateKey())));
    const quint16 port = server.waitForListeningPort(120000);
    ASSERT_NE(port, 0) << server.output().toStdString();

    // 1 GiB, far above the 64 KiB limit. The shift is done in 64 bits.
    const qint64 bodySize = qint64(1) << 30;
    const QByteArray head = "POST /api/v1/messages/1/attachments HTTP/1.1\r\nHost: localhost\r\n"
                            "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: "
                            + QByteArray::number(bodySize) + "\r\n\r\n";
    // Opens a part with a file name, the kind of content for which an upload handler would start
    // writing a file.
    const QByteArray partHead = "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n\r\n";

    // The head alone: the answer comes before any body byte is sent, and the connection closes.
    {
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port));
        client.send(head);
        const RawHttpResponse answer = client.readResponse();
        // The refusal is 413 and not 401, although no credentials were sent: the announced length
        // alone decides it.
        EXPECT_EQ(answer.statusCode, 413);
        EXPECT_EQ(answer.header("Connection"), QByteArray("close"));
        EXPECT_TRUE(client.waitForDisconnected());
    }

    // The body streamed at full speed behind the head: the server closes after taking at most its
    // socket buffer. Its answer may be lost in the reset of a close with unread bytes.
    RawHttpClient client;
    ASSERT_TRUE(client.connectTls(port));
    client.send(head + partHead);
    // Counts the bytes handed to the socket, including those still queued in this process, so it
    // is an upper limit on what the server can have taken.
    qint64 written = 0;
    const QByteArray block(65536, 'x');
    // The predicate does the sending itself. Each call adds blocks of 64 KiB until at least 256
    // KiB are queued or the announced size is reached, and it reports success only once the
    // connection is gone.
    const bool closed = waitFor(
        [&] {
            if (!client.isConnected())
                return true;
            // Keep the socket's own queue short, so that what counts is what left it.
            while (client.socket()->bytesToWrite() < 4 * block.size() && written < bodySize) {
                client.socket()->write(block);
                written += block.size();
            }
            return false;
        },
        30000);
    EXPECT_TRUE(closed);
    // 64 MiB is a sixteenth of the announced body. The bound is loose on purpose of the buffers on
    // both sides, yet far below what a server reading the whole upload would take.
    EXPECT_LT(written, qint64(64) << 20) << "bytes taken before the close: " << written;
    const RawHttpResponse answer = client.readResponse(false, 1000);
    if (answer.isValid) {
        EXPECT_EQ(answer.statusCode, 413);
    }
    // Hidden entries are included so that a file with a leading dot counts too. The check comes
    // before the stop, so a file that would be deleted only at exit is still found.
    EXPECT_TRUE(QDir(temporaryDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    server_test::stop(server);
}

TEST_F(WebApiEndToEndTest, ReadRoutesOnTheRealProcess)
{
    QByteArray adminSessionId;
    qint64 adminId = -1;
    const auto admin = loggedInNativeClient(&adminSessionId, &adminId);
    ASSERT_FALSE(adminSessionId.isEmpty());
    // A second user without administrator rights is needed for the permission and room checks
    // below.
    admin->send(CreateUserRequest(Request::nextRequestId(), QStringLiteral("alice"), QStringLiteral("Alice-pass-phrase-7"),
                                  UserProperties()));
    const auto created = admin->waitFor<CreateUserResponse>(HashTimeoutMs);
    ASSERT_NE(created, nullptr);
    const qint64 aliceId = created->createdUser().userId();
    // The new user's id must be the larger one, and the user list further down is expected in that
    // order.
    ASSERT_GT(aliceId, adminId);
    auto alice = server_test::connectTo(m_port);
    ASSERT_NE(alice->handshake(), nullptr);
    alice->send(LoginRequest(Request::nextRequestId(), QStringLiteral("alice"), QStringLiteral("Alice-pass-phrase-7"),
                             ClientType::LinuxDesktop, QString(), false));
    const auto aliceLogin = alice->waitFor<LoginResponse>(HashTimeoutMs);
    ASSERT_NE(aliceLogin, nullptr);

    // Runs curl with the session id as a hex bearer. The extra options go before the address, for
    // example "-X" and "DELETE" to change the method.
    const auto curlAs = [&](const QByteArray& sessionId, const QString& target,
                            const QStringList& extra = QStringList()) {
        return server_test::curl(QStringList{QStringLiteral("-sk"), QStringLiteral("-i"), QStringLiteral("-H"),
                                             QStringLiteral("Authorization: Bearer ") + QString::fromLatin1(sessionId.toHex())}
                                 + extra + QStringList{url("https", target)});
    };
    // Takes what follows the first blank line, skipping its four characters. In "HTTP/1.1 200
    // OK\r\n\r\n{}" the blank line is found at 15, so the body starts at 19. An answer without a
    // blank line does not parse and gives an empty object.
    const auto bodyOf = [](const QByteArray& answer) {
        return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    };

    const QJsonObject health = bodyOf(curlAs(adminSessionId, "/api/v1/server-health"));
    // Counts all the top-level keys, so adding or removing a field of this answer requires
    // changing the number.
    EXPECT_EQ(health.size(), 15) << QJsonDocument(health).toJson().constData();
    EXPECT_TRUE(health.value("serverVersion").isString());
    EXPECT_GT(health.value("uptime").toInteger(), 0);
    // Alice's session is valid, so this refusal concerns her rights and not her login.
    EXPECT_EQ(bodyOf(curlAs(aliceLogin->userSessionId(), "/api/v1/server-health")).value("errorText").toString(),
              QStringLiteral("Permission denied: Admin rights required."));

    QList<qint64> userIds;
    for (const QJsonValue& user : bodyOf(curlAs(adminSessionId, "/api/v1/users")).value("users").toArray())
        userIds.append(user.toObject().value("userId").toInteger());
    // Compares the order as well as the contents, and so also fails on a duplicate or an
    // additional user.
    EXPECT_EQ(userIds, (QList<qint64>{adminId, aliceId}));
    EXPECT_EQ(bodyOf(curlAs(aliceLogin->userSessionId(), "/api/v1/rooms")).value("rooms").toArray(), QJsonArray());

    // A user without an avatar gets a 200 with an empty image body, not a 404. The raw answer is
    // checked because there is no JSON to read.
    const QByteArray avatar = curlAs(adminSessionId, QStringLiteral("/api/v1/users/%1/avatar.jpg").arg(aliceId));
    EXPECT_TRUE(avatar.startsWith("HTTP/1.1 200 OK\r\n")) << avatar.constData();
    EXPECT_TRUE(avatar.contains("\r\nContent-Length: 0\r\n")) << avatar.constData();
    EXPECT_TRUE(avatar.contains("\r\nContent-Type: image/jpeg\r\n")) << avatar.constData();

    const QJsonObject permissions = bodyOf(curlAs(adminSessionId, "/api/v1/room-permissions/4"));
    // This test creates no room, yet the answer for id 4 must list the complete set of 24
    // permissions.
    EXPECT_EQ(permissions.value("roomPermissions").toObject().value("permissions").toObject().size(), 24);
    // These 20 digits exceed the largest signed 64-bit value, 9223372036854775807, so the id
    // cannot be parsed. The answer must be a 400 that names the parameter, not a lookup with a
    // wrapped number.
    const QJsonObject longRoomId = bodyOf(curlAs(adminSessionId, "/api/v1/room-permissions/12345678901234567890"));
    EXPECT_EQ(longRoomId.value("httpStatusCode").toInt(), 400);
    EXPECT_EQ(longRoomId.value("errorText").toString(), QStringLiteral("Cannot parse roomId"));
    const QJsonObject longMessageId = bodyOf(curlAs(adminSessionId, "/api/v1/messages/12345678901234567890",
                                                    {QStringLiteral("-X"), QStringLiteral("DELETE")}));
    EXPECT_EQ(longMessageId.value("httpStatusCode").toInt(), 400);
    EXPECT_EQ(longMessageId.value("errorText").toString(), QStringLiteral("Cannot parse textMessageId"));

    // Here the id is well formed but belongs to no message, so the answer is 404, in contrast to
    // the 400 for ids that cannot be parsed.
    const RawHttpResponse missing =
        exchange(get("/api/v1/push-notification/999", "Authorization: Bearer " + aliceLogin->userSessionId().toHex() + "\r\n"));
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(errorTextOf(missing), QStringLiteral("No message with id 999."));

    server_test::stop(m_server);
}

}  // namespace
