/*
 * Drives an in-process server through TLS, plain and native connections and checks the status,
 * headers, body and log lines of its answers. The bridge tests append routes whose native request
 * is made by a function, then follow that request through permission check, handler and response.
 * The password tests close a gate that holds checks on their pool threads, which fixes what is
 * running and what is waiting before the next request is sent. The server's main thread is the
 * test's own thread, so the waits have to keep the event loop running for anything to be served.
 */
#include "ArgList.h"
#include "CalyteHttpRequestContext.h"
#include "CalyteTestClient.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpToCalyteProtocolRequestHandler.h"
#include "JsonResponse.h"
#include "LogCapture.h"
#include "LoginPasswordCheckTask.h"
#include "NetworkMessageClasses.h"
#include "PasswordCheckThrottle.h"
#include "ServerPropertyEngine.h"
#include "TestUtil.h"
#include "ThrottledPasswordCheck.h"
#include "UserEngine.h"
#include "WebApiServerFixture.h"
#include "WorkerThreadSocket.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QJsonDocument>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <functional>

using namespace client_server_protocol;
using namespace http_request_processor_impl;
using test_support::CalyteTestClient;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::waitFor;

namespace {

// Gives -1 for a body that is not a JSON object or has no whole number under "userId", so an error
// answer does not read as user 0.
qint64 userIdOf(const RawHttpResponse& response)
{
    return QJsonDocument::fromJson(response.body).object().value(QLatin1String("userId")).toInteger(-1);
}

// A bridged test route: its request made by the function; a response without error is answered
// with its type name and a stray "httpStatusCode".
class TestBridgeRoute : public HttpToCalyteProtocolRequestHandler
{
public:
    using Make = std::function<Request*(CalyteHttpRequestContext*, JsonResponse*)>;

    // Keeps a copy of the function, since the route is called long after the test's table row was
    // read.
    explicit TestBridgeRoute(const Make& make)
        : m_make(make)
    {
    }

    // A row of a GET of the path.
    static WebApiRoute row(const QString& path, const Make& make, bool isAuthenticationRequired)
    {
        return {HttpRequestMethod::Get, path,
                isAuthenticationRequired ? RouteAuthentication::Required : RouteAuthentication::NotRequired,
                WhenWebApiOff::Aborted, std::make_shared<TestBridgeRoute>(make)};
    }

    // A null result means that no native request is made. If the function stored an error, that
    // error is the answer; if not, the bridge answers 500 on its own.
    Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs&,
                                 JsonResponse* error) const override
    {
        return m_make(context, error);
    }
    void onCalyteResponse(CalyteHttpRequestContext* context, const Response* response) const override
    {
        // 7 is no HTTP status, so it shows up in the body unless the bridge writes the real one
        // over it: the "answered" case below expects 200 in this member.
        JsonResponse(QJsonObject{{QStringLiteral("httpStatusCode"), 7}, {QStringLiteral("type"), response->type().name()}})
            .setTo(context->response());
    }

private:
    // Const calls reach it from createCalyteRequest(), so state kept by the function has to live
    // outside the route.
    Make m_make;
};

// Answers the requester's id 300 ms after the request, as a route that waits for a pool task.
class LateRequesterRoute : public HttpRequestHandler
{
public:
    // Reads the requester inside the timer call, not here, so that a requester changed by another
    // exchange in the meantime would show in the answer. With the context as the timer's receiver,
    // the call is dropped if the context is destroyed first.
    void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs&) override
    {
        QTimer::singleShot(300, context, [context] {
            JsonResponse(QJsonObject{{QStringLiteral("userId"), context->requesterCalyteUserId()}})
                .setTo(context->response());
        });
    }
};

// Records the thread of every password check and, while closed, holds each one (bounded).
class PasswordCheckGate
{
public:
    // Installs a process-wide hook that runs on the checking thread before the hash. The thread is
    // recorded before the m_entered permit is released, so threads() already holds a check that
    // waitForCheck() has seen. The lock covers just the append, which leaves threads() usable
    // while a check is held. The 30 s bound lets a held check go on even if a failed test does not
    // open the gate.
    PasswordCheckGate()
    {
        network_message_processor_impl::LoginPasswordCheckTask::setBeforeCheckHookForTests([this] {
            {
                QMutexLocker locker(&m_mutex);
                m_threads.append(QThread::currentThread());
            }
            m_entered.release();
            if (m_isClosed)
                m_opened.tryAcquire(1, 30000);
        });
    }
    // Opens first, so that a held check does not sit out its 30 s, then takes out the hook, which
    // captures this object.
    ~PasswordCheckGate()
    {
        open();
        network_message_processor_impl::LoginPasswordCheckTask::setBeforeCheckHookForTests({});
    }

    // Has to come before the request is sent: a check that has already passed the flag is not
    // held.
    void close() { m_isClosed = true; }
    // The exchange makes a second call, such as the destructor's after a test has opened the gate,
    // release nothing. The 100 permits are far more than the checks a test holds, and the surplus
    // stays, so a gate that was opened cannot be closed again with effect; use a new one.
    void open()
    {
        if (m_isClosed.exchange(false))
            m_opened.release(100);
    }
    // Waits (running the event loop) until a check has started.
    bool waitForCheck() { return waitFor([this] { return m_entered.tryAcquire(); }, 30000); }
    // Has one entry for each check that started, so its size counts the hashes. Returns a copy
    // taken under the lock, because pool threads may append meanwhile.
    QList<QThread*> threads() const
    {
        QMutexLocker locker(&m_mutex);
        return m_threads;
    }

private:
    // Guards m_threads; mutable so that the const threads() can lock it.
    mutable QMutex m_mutex;
    QList<QThread*> m_threads;
    // One permit for each check that started; waitForCheck() uses one up per successful call.
    QSemaphore m_entered;
    // Held checks block on this until open() releases its permits.
    QSemaphore m_opened;
    // Atomic because the test's thread writes it while pool threads read it.
    std::atomic<bool> m_isClosed{false};
};

// Adds nothing to the fixture and just gives these tests a suite name of their own.
class WebApiProcessorTest : public WebApiServerFixture
{
};

// The HTTP connections stay in the socket threads that detected them, encrypted ones and plain
// ones alike; a plain one is still sent to HTTPS.
TEST_F(WebApiProcessorTest, HttpConnectionsStayInTheirSocketThreads)
{
    // The defaults are the failing values, so a record that is not filled in cannot pass the
    // checks below.
    struct Handed
    {
        bool isStandIn = false;
        bool isInMainThread = true;
        bool isEncrypted = false;
    };
    QList<Handed> handed;
    // Connected without a receiver object, so the function runs directly in the thread that emits
    // the signal, and the comparison with the current thread is made there.
    QObject::connect(m_server.get(), &CalyteServer::newHttpConnection, [&handed](QTcpSocket* socket) {
        const auto* standIn = qobject_cast<WorkerThreadSocket*>(socket);
        handed.append({standIn != nullptr, standIn == nullptr || standIn->socketThread() == QThread::currentThread(),
                       WorkerThreadSocket::isEncrypted(socket)});
    });
    const QByteArray sessionId = createSession(AliceId);
    // This encrypted exchange has to come before the plain one: the loop below tells them apart by
    // their position, 0 and 1.
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), bearer(sessionId)))), AliceId);

    RawHttpClient plain;
    ASSERT_TRUE(plain.connectPlain(port()));
    // The Host header names a port other than the one connected to, which shows that the redirect
    // takes host and port from the header: "example.org:8443" comes back in Location.
    plain.send("GET /api/v1/status HTTP/1.1\r\nHost: example.org:8443\r\n\r\n");
    const RawHttpResponse redirect = plain.readResponse();
    EXPECT_EQ(redirect.statusCode, 301);
    EXPECT_EQ(redirect.header("Location"), "https://example.org:8443/api/v1/status");

    ASSERT_EQ(handed.size(), 2);
    for (qsizetype i = 0; i < handed.size(); ++i) {
        EXPECT_TRUE(handed.at(i).isStandIn) << i;
        EXPECT_FALSE(handed.at(i).isInMainThread) << i;
        EXPECT_EQ(handed.at(i).isEncrypted, i == 0) << i;
    }
}

TEST_F(WebApiProcessorTest, BridgeAnswersEveryFailureOnceAndOverwritesTheStatusMember)
{
    // The handshake case below claims version 20, one under the only version accepted. The text
    // spells out the range, so it has to change together with the server's protocol version.
    const QString tooOld = QStringLiteral("Unsupported protocol version provided by client: 20; while server expects "
                                          "protocol version from 21 to 21");
    // One route and the answer expected from it. The critical line is looked for in the log just
    // when it is not empty.
    struct Case
    {
        QString path;
        TestBridgeRoute::Make make;
        bool isAuthenticationRequired;
        int status;
        QString errorText;
        QString criticalLine;
    };
    // The cases stop at successive points of the bridge: no request made, refused by the
    // permission check, no handler found, an error in the handler's response, and at last a
    // response without error. Alice is no administrator, which is why the "denied" case gets 403.
    const QList<Case> cases = {
        {"/api/v1/test/no-request", [](auto*, auto*) { return nullptr; }, true, 500,
         "Cannot create Request for /api/v1/test/no-request", ""},
        {"/api/v1/test/stored-error",
         [](auto*, JsonResponse* error) -> Request* {
             *error = JsonResponse::notFound(QStringLiteral("Nothing here"));
             // Null as in the case before, but with an error stored: its 404 is the answer instead
             // of the bridge's 500.
             return nullptr;
         },
         true, 404, "Nothing here", ""},
        {"/api/v1/test/denied", [](auto*, auto*) { return new WebClientOptionsRequest(Request::nextRequestId()); }, true,
         403, "Permission denied: Admin rights required.", ""},
        // Refused as unexpected: the reason names no message of the protocol.
        {"/api/v1/test/unexpected",
         [](auto*, auto*) { return new TelemetrySnapshotsRequest(Request::nextRequestId(), 1); }, true, 403,
         "Permission denied: the server does not expect this request.", ""},
        // Granted, but nothing serves it: a fault of the server.
        {"/api/v1/test/unserved", [](auto*, auto*) { return new SendInviteRequest(Request::nextRequestId(), 1, 1); },
         true, 500, "Cannot create RequestHandler for SendInviteRequest", "Cannot create RequestHandler for SendInviteRequest"},
        {"/api/v1/test/response-error",
         [](auto*, auto*) {
             // The handler does answer here, with an error inside its response. The bridge turns
             // that into 400 and puts "Request Error: " before the text.
             return new HandshakeRequest(Request::nextRequestId(), 20, HostPort(QStringLiteral("127.0.0.1"), 1), {});
         },
         false, 400, "Request Error: " + tooOld, ""},
        {"/api/v1/test/answered", [](auto*, auto*) { return new TcpPingRequest(Request::nextRequestId(), 1, 0); }, false,
         200, "", ""},
    };
    for (const Case& c : cases)
        m_webApi->appendRouteForTests(TestBridgeRoute::row(c.path, c.make, c.isAuthenticationRequired));

    const QByteArray alice = createSession(AliceId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A capture for each case, so that a critical line logged by one case cannot satisfy
        // another.
        test_support::LogCapture log;
        const RawHttpResponse response = exchange(get(c.path, bearer(alice)));
        ASSERT_TRUE(response.isValid);
        EXPECT_EQ(response.statusCode, c.status);
        // The body carries the status as well, for errors and for the answered case, where the
        // route had put 7.
        EXPECT_EQ(jsonOf(response).value(QLatin1String("httpStatusCode")).toInt(), c.status);
        EXPECT_EQ(errorTextOf(response), c.errorText);
        if (!c.criticalLine.isEmpty()) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, c.criticalLine)) << log.messages().join('\n').toStdString();
        }
        if (c.status == 200) {
            EXPECT_EQ(jsonOf(response).value(QLatin1String("type")).toString(), QStringLiteral("TcpPingResponse"));
        }
    }
}

// A native handler that goes without its answer: the exchange is ended with 500, not left open.
TEST_F(WebApiProcessorTest, BridgedHandlerGoneWithoutAnswerIsAnswered500)
{
    // Needs no authentication, so the handler is the only thing that can fail here.
    m_webApi->appendRouteForTests(TestBridgeRoute::row(
        QStringLiteral("/api/v1/test/unanswered"),
        [](auto*, auto*) {
            // These credentials are right: without the filter the login would succeed, so the 500
            // comes from the dropped handler alone.
            return new LoginRequest(Request::nextRequestId(), QStringLiteral("admin"), QStringLiteral("pw-admin"),
                                    ClientType::Web, QString(), false);
        },
        false));
    // The login handler starts its work on the next pass of the event loop: that call is dropped
    // and the handler deleted instead.
    class DropLoginHandlerStarts : public QObject
    {
    protected:
        // Sees the events of objects in the main thread before they are delivered. The deferred
        // delete has to pass, or the handler would not go away and the exchange would stay open;
        // other events for the handler are swallowed and replaced by its deletion. The class is
        // matched by its full name with namespace, so renaming the handler disarms the filter.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::DeferredDelete
                || !watched->inherits("network_message_processor_impl::LoginRequestHandler"))
                return false;
            watched->deleteLater();
            return true;
        }
    } filter;
    // Installed before the request is sent, because the handler's first event is the one to catch.
    QCoreApplication::instance()->installEventFilter(&filter);
    const RawHttpResponse response = exchange(get(QStringLiteral("/api/v1/test/unanswered")));
    QCoreApplication::instance()->removeEventFilter(&filter);
    EXPECT_EQ(response.statusCode, 500);
    EXPECT_EQ(errorTextOf(response), QStringLiteral("No response for LoginRequest"));
}

// Two requests on one "SessionId", each with its own user's credentials, answered after both
// have been authenticated: each names its own requester.
TEST_F(WebApiProcessorTest, RequesterBelongsToTheExchangeNotToTheSharedSession)
{
    m_webApi->appendRouteForTests({HttpRequestMethod::Get, QStringLiteral("/api/v1/test/late"),
                                   RouteAuthentication::Required, WhenWebApiOff::Aborted,
                                   std::make_shared<LateRequesterRoute>()});
    const QByteArray admin = createSession(AdminId);
    const QByteArray alice = createSession(AliceId);

    // A Bearer alone makes no session: the unknown cookie asks for one.
    const RawHttpResponse first =
        exchange(get(QStringLiteral("/api/v1/status"), bearer(admin) + "Cookie: SessionId=unknown\r\n"));
    // The header looks like "SessionId=abc; ..." and a client sends back just the pair, so the
    // part from the first ';' on is cut off.
    const QByteArray setCookie = first.header("Set-Cookie");
    ASSERT_TRUE(setCookie.startsWith("SessionId=")) << setCookie.constData();
    const QByteArray cookie = "Cookie: " + setCookie.left(setCookie.indexOf(';')) + "\r\n";

    // Two connections, so that both requests are pending at the same time.
    RawHttpClient adminClient;
    RawHttpClient aliceClient;
    ASSERT_TRUE(adminClient.connectTls(port()));
    ASSERT_TRUE(aliceClient.connectTls(port()));
    // Both are sent before either answer is read, and the route waits 300 ms, so the second
    // authentication falls between the first one and its answer. If the requester were kept in the
    // session that the cookie names, both answers would give the user authenticated last.
    adminClient.send(get(QStringLiteral("/api/v1/test/late"), bearer(admin) + cookie));
    aliceClient.send(get(QStringLiteral("/api/v1/test/late"), bearer(alice) + cookie));
    const RawHttpResponse adminAnswer = adminClient.readResponse();
    const RawHttpResponse aliceAnswer = aliceClient.readResponse();
    EXPECT_EQ(userIdOf(adminAnswer), AdminId);
    EXPECT_EQ(userIdOf(aliceAnswer), AliceId);
    // The session of the cookie was found again, not replaced.
    EXPECT_EQ(adminAnswer.headerCount("Set-Cookie"), 0);
    // A new cookie here would mean separate sessions, and the test would no longer cover a shared
    // one.
    EXPECT_EQ(aliceAnswer.headerCount("Set-Cookie"), 0);
}

TEST_F(WebApiProcessorTest, BasicHashesOnThePoolWhileTheMainThreadServesAndRereadsTheUser)
{
    PasswordCheckGate gate;
    // Closed before the request is sent, so that its check cannot slip through.
    gate.close();
    const QByteArray admin = createSession(AdminId);
    CalyteTestClient native;
    ASSERT_TRUE(native.connectToServer(port()));
    ASSERT_NE(native.handshake(), nullptr);

    RawHttpClient held;
    ASSERT_TRUE(held.connectTls(port()));
    held.send(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")));
    ASSERT_TRUE(gate.waitForCheck());

    // The main thread goes on serving while the hash is held.
    native.send(TcpPingRequest(Request::nextRequestId(), 5, 0));
    EXPECT_NE(native.waitFor<TcpPingResponse>(), nullptr);
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), bearer(admin)))), AdminId);
    // Still nothing for the held client, so the answers just received were served past it, not
    // after it.
    EXPECT_TRUE(held.unread().isEmpty());

    // The answer is the one the account gives when the hash is done.
    updateUser(AliceId, UserStatus::Suspended, engine()->userEngine()->findUserByUserId(AliceId).passwordHash());
    // Opened after the account was suspended. The password is right and the account was active
    // when the request came in, so 401 can only come from reading the user again after the hash.
    // The old hash was kept in the update, so the status is the only difference.
    gate.open();
    const RawHttpResponse suspended = held.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(suspended.statusCode, 401);
    EXPECT_EQ(errorTextOf(suspended), QStringLiteral("User status must be active for user \"alice\""));

    updateUser(AliceId, UserStatus::Active, engine()->userEngine()->findUserByUserId(AliceId).passwordHash());
    const RawHttpResponse active = exchange(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), BasicTimeoutMs);
    EXPECT_EQ(active.statusCode, 200);
    EXPECT_EQ(userIdOf(active), AliceId);

    // At least one check for each of the two Basic requests; the Bearer request and the native
    // ping need none.
    ASSERT_GE(gate.threads().size(), 2);
    for (QThread* thread : gate.threads())
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(WebApiProcessorTest, BasicAnswersAnUnknownNameAsAWrongPasswordAfterAHashOfItsOwn)
{
    // Both names must get the same status and text, and both cost a hash, so neither the answer
    // nor a missing wait tells whether the name exists.
    for (const QByteArray& credentials : {QByteArray("nobody:pw-alice"), QByteArray("alice:wrong")}) {
        SCOPED_TRACE(credentials.toStdString());
        // A new gate for each name, because an opened one keeps its surplus permits and would not
        // hold the second check.
        PasswordCheckGate gate;
        gate.close();
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        client.send(get(QStringLiteral("/api/v1/status"), basic(credentials)));
        // Both wait on a check of their own.
        ASSERT_TRUE(gate.waitForCheck());
        // An unknown name answered ahead of its hash would already have left bytes here.
        EXPECT_TRUE(client.unread().isEmpty());
        gate.open();
        const RawHttpResponse answer = client.readResponse(false, BasicTimeoutMs);
        EXPECT_EQ(answer.statusCode, 401);
        EXPECT_EQ(errorTextOf(answer), QStringLiteral("Invalid user name or password"));
    }
}

TEST_F(WebApiProcessorTest, BasicAndLoginBeyondTheBoundOfWaitingChecksAreAnswered503WithoutAHash)
{
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    // One check may run and none may wait, so the held one takes the only place and the next is
    // refused at once.
    limits.maxRunningChecks = 1;
    limits.maxWaitingChecks = 0;
    m_server->passwordCheckThrottle()->setLimits(limits);
    PasswordCheckGate gate;
    gate.close();
    RawHttpClient held;
    ASSERT_TRUE(held.connectTls(port()));
    held.send(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")));
    ASSERT_TRUE(gate.waitForCheck());

    // The right password, sent while the gate is closed: an answer that needed a hash could not
    // arrive now.
    const RawHttpResponse basicAnswer = exchange(get(QStringLiteral("/api/v1/status"), basic("admin:pw-admin")));
    EXPECT_EQ(basicAnswer.statusCode, 503);
    const RawHttpResponse login = exchange(
        "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 42\r\n\r\n{\"userName\":\"admin\",\"password\":\"pw-admin\"}");
    EXPECT_EQ(login.statusCode, 503);
    EXPECT_EQ(login.headerCount("Set-Cookie"), 0);
    // Still just the held check, so neither refused request reached the hash.
    EXPECT_EQ(gate.threads().size(), 1);

    gate.open();
    EXPECT_EQ(userIdOf(held.readResponse(false, BasicTimeoutMs)), AliceId);
    // The same credentials that got 503 are let in once the place is free, so a refusal does not
    // count against the account.
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), basic("admin:pw-admin")), BasicTimeoutMs)), AdminId);
}

// Basic and the login wait in the queue of their address, as native logins do: when all places
// are taken, the busiest address's next is refused with a time to retry, while another address's
// login takes the place of its newest and waits its turn; a waiting check whose connection goes
// costs no hash.
TEST_F(WebApiProcessorTest, BasicAndLoginWaitInTheQueueOfTheirAddress)
{
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    // One running and two waiting places. From address .2 come "running", "leaving" and
    // "pushedOut", which fill all three, and two more that are refused. The login from .3 then
    // takes the place of "pushedOut", the newest of .2, and the count stays at 2.
    limits.maxRunningChecks = 1;
    limits.maxWaitingChecks = 2;
    limits.sweepIntervalMs = 20;
    throttle->setLimits(limits);
    PasswordCheckGate gate;
    gate.close();
    test_support::LogCapture log;
    // All clients connect from this machine, so the address is overridden. The override holds for
    // the whole process until it is reset, and has to be set before the request it is meant for.
    const auto from = [](const char* address) {
        ThrottledPasswordCheck::setSourceAddressForTests(QHostAddress(QString::fromLatin1(address)));
    };
    const QByteArray login = "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 42\r\n\r\n"
                             "{\"userName\":\"alice\",\"password\":\"pw-alice\"}";

    from("198.51.100.2");
    RawHttpClient running;
    ASSERT_TRUE(running.connectTls(port()));
    running.send(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")));
    // The first check must hold the running place before the next request is sent, or the two
    // could swap roles.
    ASSERT_TRUE(gate.waitForCheck());
    RawHttpClient leaving;
    ASSERT_TRUE(leaving.connectTls(port()));
    leaving.send(get(QStringLiteral("/api/v1/status"), basic("admin:pw-admin")));
    // Waiting for the count fixes the order in the queue: "leaving" is the older one and
    // "pushedOut" the newest, which is the one to lose its place.
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 1; }));
    RawHttpClient pushedOut;
    ASSERT_TRUE(pushedOut.connectTls(port()));
    pushedOut.send(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")));
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 2; }));
    for (const QByteArray& request : {get(QStringLiteral("/api/v1/status"), basic("admin:pw-admin")), login}) {
        const RawHttpResponse refused = exchange(request);
        EXPECT_EQ(refused.statusCode, 503);
        EXPECT_EQ(refused.header("Retry-After"), "5");
        EXPECT_EQ(refused.headerCount("Set-Cookie"), 0);
    }
    from("198.51.100.3");
    RawHttpClient other;
    ASSERT_TRUE(other.connectTls(port()));
    other.send(login);
    // This answer comes with the gate still closed, so it is the refusal. It also shows that the
    // login from .3 is queued, and so its address can be reset below.
    const RawHttpResponse pushedOutAnswer = pushedOut.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(pushedOutAnswer.statusCode, 503);
    EXPECT_EQ(pushedOutAnswer.header("Retry-After"), "5");
    EXPECT_EQ(throttle->waitingCheckCount(), 2);
    ThrottledPasswordCheck::setSourceAddressForTests(QHostAddress());

    // Drops the connection while its check waits. The count falls from 2 to 1, and the login from
    // .3 is next.
    leaving.socket()->abort();
    ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 1; }));
    gate.open();
    EXPECT_EQ(userIdOf(running.readResponse(false, BasicTimeoutMs)), AliceId);
    const RawHttpResponse loggedIn = other.readResponse(false, BasicTimeoutMs);
    EXPECT_EQ(loggedIn.statusCode, 200);
    EXPECT_EQ(loggedIn.headerCount("Set-Cookie"), 1);
    // Six requests, two hashes: "running" and the login from .3. The two refused, the one pushed
    // out and the one whose client left cost none.
    EXPECT_EQ(gate.threads().size(), 2);
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("Login of \"admin\" from 198.51.100.2 refused: too many "
                                                          "password checks wait")));
    // Alice's refusal lines come from the request pushed out and from the refused login, admin's
    // from the refused Basic request.
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("Login of \"alice\" from 198.51.100.2 refused: too many "
                                                          "password checks wait")));
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Login of \"alice\" from 198.51.100.2 succeeded")));
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Login of \"alice\" from 198.51.100.3 succeeded")));

    // Basic's failures are logged as the native ones are.
    log.clear();
    for (const QByteArray& credentials : {QByteArray("alice:wrong"), QByteArray("nobody:wrong")})
        EXPECT_EQ(exchange(get(QStringLiteral("/api/v1/status"), basic(credentials)), BasicTimeoutMs).statusCode, 401);
    // Compares the whole filtered list, so an extra or a missing line fails too. The client gets
    // the same 401 for both names; the log tells them apart. The address is the real one again.
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("Login of")),
              (QStringList{QStringLiteral("Login of \"alice\" from 127.0.0.1 failed: wrong password"),
                           QStringLiteral("Login of \"nobody\" from 127.0.0.1 failed: no such user")}));
}

// During the backoff after repeated failures the right password waits for the delay and is let
// in then, by Basic and by the login alike; a delay longer than a check may wait is answered 429
// with the seconds left, never 401.
TEST_F(WebApiProcessorTest, TheRightPasswordDuringTheBackoffWaitsForTheDelayOrIsAnswered429)
{
    PasswordCheckThrottle* throttle = m_server->passwordCheckThrottle();
    PasswordCheckThrottle::Limits limits = PasswordCheckThrottle::defaultLimits();
    limits.sweepIntervalMs = 20;
    throttle->setLimits(limits);
    // The throttle reads its time from here, so the delay passes just when the test moves this
    // value, however long the exchanges take.
    qint64 nowMs = 1000;
    throttle->setClock([&nowMs] { return nowMs; });
    const QByteArray login = "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 42\r\n\r\n"
                             "{\"userName\":\"alice\",\"password\":\"pw-alice\"}";
    // All five get 401 although the clock stands still, so no delay applies before the fifth
    // failure is counted; the next check is the first to wait. A later round can get five more
    // 401s because the login between them succeeded.
    const auto failFiveTimes = [&] {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(exchange(get(QStringLiteral("/api/v1/status"), basic("alice:wrong")), BasicTimeoutMs).statusCode,
                      401);
        }
    };
    for (const QByteArray& request : {get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), login}) {
        SCOPED_TRACE(request.left(request.indexOf(' ')).toStdString());
        failFiveTimes();
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        client.send(request);
        ASSERT_TRUE(waitFor([&] { return throttle->waitingCheckCount() == 1; }));
        // One millisecond short of the delay: for 200 ms of real time nothing may arrive. The last
        // millisecond below then lets the check run.
        nowMs += limits.firstDelayMs - 1;
        EXPECT_FALSE(waitFor([&] { return !client.unread().isEmpty(); }, 200));
        nowMs += 1;
        const RawHttpResponse answer = client.readResponse(false, BasicTimeoutMs);
        EXPECT_EQ(answer.statusCode, 200);
        EXPECT_EQ(userIdOf(answer), AliceId);
    }

    // Longer than a check may wait, so the request is refused at once instead of being queued.
    limits.firstDelayMs = 40000;
    throttle->setLimits(limits);
    failFiveTimes();
    // Leaves 40000 - 1500 = 38500 ms, which is rounded up to a Retry-After of 39 s, so a client
    // that obeys it does not come back too early.
    nowMs += 1500;
    for (const QByteArray& request : {get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), login}) {
        const RawHttpResponse refused = exchange(request);
        EXPECT_EQ(refused.statusCode, 429);
        EXPECT_EQ(refused.header("Retry-After"), "39");
        EXPECT_EQ(refused.headerCount("Set-Cookie"), 0);
        EXPECT_EQ(errorTextOf(refused), QStringLiteral("Too many failed logins, please retry later"));
    }
    // 1500 + 38500 = 40000, exactly the delay. That the login succeeds now also shows that the two
    // refused tries did not lengthen it.
    nowMs += 38500;
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), BasicTimeoutMs)),
              AliceId);
}

TEST_F(WebApiProcessorTest, BasicWithABuiltInDefaultPasswordIsAcceptedFromALoopbackAddressOnly)
{
    // Gives the administrator a built-in default password; the exchange below comes from loopback,
    // where it is accepted.
    updateUser(AdminId, UserStatus::Active, User::passwordHash(QStringLiteral("tovix")));
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), basic("admin:tovix")), BasicTimeoutMs)), AdminId);

    test_support::LogCapture log;
    ThrottledPasswordCheck::setSourceAddressForTests(QHostAddress(QStringLiteral("198.51.100.4")));
    const RawHttpResponse remote = exchange(get(QStringLiteral("/api/v1/status"), basic("admin:tovix")), BasicTimeoutMs);
    // A control from the same remote address: Alice gets in, so it is the password that was
    // refused, not the address.
    const RawHttpResponse other = exchange(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), BasicTimeoutMs);
    // Reset before the checks, since the override would otherwise reach into later tests.
    ThrottledPasswordCheck::setSourceAddressForTests(QHostAddress());
    EXPECT_EQ(remote.statusCode, 401);
    // The client sees the same text as for a wrong password; the reason goes to the log alone.
    EXPECT_EQ(errorTextOf(remote), QStringLiteral("Invalid user name or password"));
    EXPECT_EQ(userIdOf(other), AliceId);
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("Login of \"admin\" from 198.51.100.4 refused: ")));
}

TEST_F(WebApiProcessorTest, AccountChangesActOnTheNextRequestForEveryProof)
{
    const QByteArray alice = createSession(AliceId);
    // The server is given the SHA-1 of the 16 raw bytes, while the client sends them as 32 hex
    // digits, so the server has to decode the header before hashing.
    const QByteArray token = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(AliceId, -1, QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
    engine()->serverPropertyEngine()->setWebApiAccessTokens(tokens);

    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), "Authorization: Bearer " + token.toHex() + "\r\n"))),
              AliceId);
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), BasicTimeoutMs)), AliceId);

    // The old password was accepted just before, so an earlier success that was remembered would
    // show here as a wrong 200.
    updateUser(AliceId, UserStatus::Active, User::passwordHash(QStringLiteral("changed")));
    EXPECT_EQ(errorTextOf(exchange(get(QStringLiteral("/api/v1/status"), basic("alice:pw-alice")), BasicTimeoutMs)),
              QStringLiteral("Invalid user name or password"));
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), basic("alice:changed")), BasicTimeoutMs)), AliceId);

    // Keeps the changed password, so the refusals that follow are due to the status alone.
    updateUser(AliceId, UserStatus::Suspended, User::passwordHash(QStringLiteral("changed")));
    // The server closes a suspended user's sessions a second later: the Bearer is read before that.
    for (const QByteArray& header : {bearer(alice), "Authorization: Bearer " + token.toHex() + "\r\n"}) {
        const RawHttpResponse response = exchange(get(QStringLiteral("/api/v1/status"), header));
        EXPECT_EQ(response.statusCode, 401);
        // The Bearer text has the name without quotes, the Basic text below has it in quotes; the
        // two come from different paths and both are pinned here.
        EXPECT_EQ(errorTextOf(response), QStringLiteral("User status must be active for user alice"));
    }
    const RawHttpResponse basicAnswer = exchange(get(QStringLiteral("/api/v1/status"), basic("alice:changed")), BasicTimeoutMs);
    EXPECT_EQ(basicAnswer.statusCode, 401);
    EXPECT_EQ(errorTextOf(basicAnswer), QStringLiteral("User status must be active for user \"alice\""));
    const RawHttpResponse login = exchange(
        "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 41\r\n\r\n{\"userName\":\"alice\",\"password\":\"changed\"}",
        BasicTimeoutMs);
    EXPECT_EQ(login.statusCode, 401);
    // Unlike Basic, the login does not tell that the account is suspended, even with the right
    // password.
    EXPECT_EQ(errorTextOf(login), QStringLiteral("The username or password is invalid."));
    EXPECT_EQ(login.headerCount("Set-Cookie"), 0);
}

// The administrator switches the Web API off and on again with the native request.
TEST_F(WebApiProcessorTest, WebApiSwitchedOffDropsItsRoutesAndUnmatchedPathsUnanswered)
{
    const QByteArray admin = createSession(AdminId);
    CalyteTestClient native;
    ASSERT_TRUE(native.connectToServer(port()));
    ASSERT_NE(native.handshake(), nullptr);
    // The switch is a native request, so the administrator needs a native login besides the HTTP
    // session made above.
    native.send(LoginRequest(Request::nextRequestId(), QStringLiteral("admin"), QStringLiteral("pw-admin"),
                             ClientType::LinuxDesktop, QString(), false));
    const auto loggedIn = native.waitFor<LoginResponse>(BasicTimeoutMs);
    ASSERT_NE(loggedIn, nullptr);
    ASSERT_EQ(loggedIn->status().value(), LoginResponseStatus::Success);
    // A failed ASSERT in here ends just this function, not the test, which then goes on with the
    // Web API in its former state.
    const auto setWebApi = [&](bool isEnabled) {
        ArgList options;
        options.appendBool(isEnabled);
        // The options are read back by position: the switch comes first, and the second value
        // stays true both times, so that just the switch changes.
        options.appendBool(true);
        native.send(SetWebClientOptionsRequest(Request::nextRequestId(), WebClientOptions::fromByteArray(options.data())));
        const auto answer = native.waitFor<SetWebClientOptionsResponse>();
        ASSERT_NE(answer, nullptr);
        EXPECT_FALSE(answer->error().hasError());
    };

    setWebApi(false);
    const QByteArray login = "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n\r\n{}";
    // A login without authentication, a path that matches no route, and a valid session: none may
    // get even an error answer while the Web API is off.
    for (const QByteArray& request : {login, get(QStringLiteral("/api/v1/nothing")),
                                      get(QStringLiteral("/api/v1/status"), bearer(admin))}) {
        SCOPED_TRACE(request.constData());
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        client.send(request);
        // Waits for the end of the connection first, so the count of received bytes below is
        // final.
        EXPECT_TRUE(client.waitForDisconnected());
        EXPECT_EQ(client.totalReceived(), 0);
    }
    setWebApi(true);
    // The session made before the switch still works, so switching off does not end sessions.
    EXPECT_EQ(userIdOf(exchange(get(QStringLiteral("/api/v1/status"), bearer(admin)))), AdminId);
}

// Without a requester to answer for it, a body is taken only when it is small and not multipart;
// the refusal comes at the head, before any body byte is sent, and the connection closes after it.
TEST_F(WebApiProcessorTest, LoginAndOptionsRefuseLargeAndMultipartBodiesAtTheHead)
{
    // 1048577 is 1 MiB plus one byte. The multipart head announces just 10 bytes, so it is refused
    // for its type, not its size.
    const QList<QByteArray> heads = {
        "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048577\r\n\r\n",
        "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Type: multipart/form-data; boundary=b\r\n"
        "Content-Length: 10\r\n\r\n",
        "OPTIONS /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048577\r\n\r\n",
    };
    for (const QByteArray& head : heads) {
        SCOPED_TRACE(head.constData());
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        // Sends the head alone. A server that waited for the announced body would not answer at
        // all, and the read below would fail.
        client.send(head);
        const RawHttpResponse response = client.readResponse();
        EXPECT_EQ(response.statusCode, 413);
        EXPECT_EQ(response.header("Connection"), QByteArray("close"));
        EXPECT_TRUE(client.waitForDisconnected());
    }
    // The same login route with a 42-byte body that is not multipart goes through, so the refusals
    // above are not for the route itself.
    const RawHttpResponse small = exchange(
        "POST /api/v1/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 42\r\n\r\n{\"userName\":\"admin\",\"password\":\"pw-admin\"}",
        BasicTimeoutMs);
    EXPECT_EQ(small.statusCode, 200);
    EXPECT_EQ(userIdOf(small), AdminId);
}

}  // namespace
