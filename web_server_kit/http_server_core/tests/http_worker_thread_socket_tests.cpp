#include "CommitGate.h"
#include "DescriptorTcpServer.h"
#include "HeapPeak.h"
#include "HttpMultipartPartDevice.h"
#include "HttpRequestMultipartRawBody.h"
#include "HttpResponseStreamWriter.h"
#include "HttpServerFixture.h"
#include "MultipartTestBody.h"
#include "OpenDescriptors.h"
#include "TestCertificates.h"
#include "WorkerThreadSocket.h"
#include "WorkerThreadSocketReceiver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <unistd.h>

using test_support::RawHttpResponse;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

QByteArray keepAliveGet(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nConnection: keep-alive\r\n\r\n";
}

// Bytes that differ from one offset to the next, so that a byte out of place shows.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Answers with the file, opened here, under the content type; a null file names none.
void answerWithFile(HttpResponse* response, const QString& path, const QString& contentType,
                    QPointer<QFile>* opened = nullptr)
{
    auto* file = new QFile(path, response);
    file->open(QIODevice::ReadOnly);
    if (opened != nullptr)
        *opened = file;
    response->setContentType(contentType);
    response->send(file);
}

// The descriptors of this process open on the file.
int descriptorsOn(const QString& path)
{
    return descriptorsLinkedTo(QFile::encodeName(QFileInfo(path).canonicalFilePath()));
}

// Sends the bytes whole or in the given cuts, a few milliseconds apart, and gives every answer
// once the server has closed.
QByteArray sendUntilClosed(test_support::RawHttpClient* client, const QByteArray& bytes, const QList<int>& cuts)
{
    if (cuts.isEmpty())
        client->send(bytes);
    else
        client->sendInCuts(bytes, cuts, 5);
    EXPECT_TRUE(client->waitForDisconnected(20000));
    return client->unread();
}

}  // namespace

// The server's connections come as stand-ins of sockets accepted, encrypted and served in a
// thread of their own, as the listener's socket threads do.
class HttpWorkerThreadTest : public HttpServerFixture
{
protected:
    void SetUp() override
    {
        HttpServerFixture::SetUp();
        m_thread.start();
        m_threadContext = new QObject();
        m_threadContext->moveToThread(&m_thread);
        m_receiver = std::make_unique<WorkerThreadSocketReceiver>();
        QObject::connect(m_receiver.get(), &WorkerThreadSocketReceiver::socketReady, [this](QTcpSocket* socket) {
            m_standIns.append(qobject_cast<WorkerThreadSocket*>(socket));
            m_server->handleIncomingConnection(socket);
        });
        m_acceptor = std::make_unique<test_support::DescriptorTcpServer>(
            [this](qintptr descriptor) { adoptInThread(descriptor); }, nullptr);
        ASSERT_TRUE(m_acceptor->listen(QHostAddress::LocalHost, 0));
    }

    void TearDown() override
    {
        HttpServerFixture::TearDown();
        m_receiver.reset();
        m_acceptor.reset();
        // The sockets go in their thread, which ends once they are gone.
        EXPECT_TRUE(waitFor([this] { return m_liveSockets.load() == 0; }));
        // Deleted in its thread before the thread is told to end, so the deletion cannot be left behind.
        QMetaObject::invokeMethod(
            m_threadContext, [this] { delete m_threadContext; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    std::unique_ptr<test_support::RawHttpClient> connectThreaded(bool tls)
    {
        m_tls = tls;
        const qsizetype before = m_standIns.size();
        auto client = std::make_unique<test_support::RawHttpClient>();
        EXPECT_TRUE(tls ? client->connectTls(m_acceptor->serverPort()) : client->connectPlain(m_acceptor->serverPort()));
        EXPECT_TRUE(waitFor([this, before] { return m_standIns.size() > before && m_standIns.last() != nullptr; }));
        return client;
    }

    WorkerThreadSocket* lastStandIn() const { return m_standIns.isEmpty() ? nullptr : m_standIns.last().data(); }

    QThread m_thread;
    QObject* m_threadContext = nullptr;
    std::unique_ptr<WorkerThreadSocketReceiver> m_receiver;
    std::unique_ptr<test_support::DescriptorTcpServer> m_acceptor;
    QList<QPointer<WorkerThreadSocket>> m_standIns;
    std::atomic<int> m_liveSockets{0};
    bool m_tls = false;

private:
    void adoptInThread(qintptr descriptor)
    {
        const bool tls = m_tls;
        const auto handover = m_receiver->handover();
        QMetaObject::invokeMethod(m_threadContext, [this, descriptor, tls, handover] {
            QTcpSocket* socket = tls ? new QSslSocket() : new QTcpSocket();
            ++m_liveSockets;
            QObject::connect(socket, &QObject::destroyed, [this] { --m_liveSockets; });
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                return;
            }
            if (!tls) {
                handover(socket);
                return;
            }
            auto* ssl = static_cast<QSslSocket*>(socket);
            const SslCertificateChain& chain = test_support::TestCertificates::localhost();
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.setLocalCertificateChain(chain.certificates());
            configuration.setPrivateKey(chain.privateKey());
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(configuration);
            QObject::connect(
                ssl, &QSslSocket::encrypted, ssl, [ssl, handover] { handover(ssl); }, Qt::SingleShotConnection);
            ssl->startServerEncryption();
        });
    }
};

// Answers made in another order than their requests go out in request order, from the socket's
// own thread, and the sixteenth waiting answer still stops the reading of the next request.
TEST_F(HttpWorkerThreadTest, PipelinedAnswersGoOutInRequestOrderFromTheSocketThread)
{
    m_onRequest = nullptr;
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_requests.clear();
        auto client = connectThreaded(tls);
        WorkerThreadSocket* standIn = lastStandIn();
        ASSERT_NE(standIn, nullptr);
        EXPECT_NE(standIn->socketThread(), QThread::currentThread());
        EXPECT_EQ(WorkerThreadSocket::isTlsSocket(standIn), tls);
        EXPECT_EQ(WorkerThreadSocket::isEncrypted(standIn), tls);
        EXPECT_EQ(standIn->peerAddress(), QHostAddress(QHostAddress::LocalHost));
        EXPECT_EQ(standIn->peerPort(), client->socket()->localPort());

        QByteArray requests;
        for (int i = 0; i < 20; ++i)
            requests += keepAliveGet("/" + QByteArray::number(i));
        client->send(requests);
        ASSERT_TRUE(waitForRequests(16));
        processEventsFor(100);
        EXPECT_EQ(m_requests.size(), 16);
        // The last first; the first with a body of several write windows.
        for (qsizetype i = m_requests.size() - 1; i >= 0; --i) {
            const QByteArray path = m_requests.at(i)->request()->path().toUtf8();
            m_requests.at(i)->response()->send(i == 0 ? QByteArray(100000, 'a') : path);
        }
        ASSERT_TRUE(waitForRequests(20));
        for (qsizetype i = 16; i < 20; ++i)
            m_requests.at(i)->response()->send(m_requests.at(i)->request()->path().toUtf8());
        EXPECT_EQ(client->readResponse().body, QByteArray(100000, 'a'));
        for (int i = 1; i < 20; ++i) {
            const RawHttpResponse response = client->readResponse();
            EXPECT_EQ(response.raw, "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: "
                                        + QByteArray::number(i < 10 ? 2 : 3) + "\r\n\r\n/" + QByteArray::number(i));
        }
        EXPECT_TRUE(client->unread().isEmpty());
    }
}

// A download larger than the kernel's buffers waits for a slow reader a few windows at a time
// and arrives whole once it reads.
TEST_F(HttpWorkerThreadTest, DownloadToASlowReaderArrivesWhole)
{
    QByteArray body(16 * 1048576, 'd');
    body[body.size() - 1] = 'e';
    m_onRequest = [&body](HttpRequestContext* context) { context->response()->send(body); };
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        auto client = connectThreaded(tls);
        const QPointer<WorkerThreadSocket> standIn = lastStandIn();
        client->setReadingPaused(true);
        client->send(keepAliveGet("/file"));
        ASSERT_TRUE(waitFor([&] { return client->socket()->bytesAvailable() >= test_support::RawHttpClient::PausedReadBufferSize; }));
        processEventsFor(200);
        ASSERT_FALSE(standIn.isNull());
        EXPECT_LT(standIn->bytesToWrite(), 65536);
        client->setReadingPaused(false);
        const RawHttpResponse response = client->readResponse(false, 20000);
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_TRUE(response.body == body);
        // The socket's thread reports the last bytes sent after the kernel took them.
        EXPECT_TRUE(waitFor([&] { return standIn->bytesToWrite() == 0; })) << standIn->bytesToWrite();
    }
}

// A held body stops the reading in the socket's thread at the read bound; the resume brings the
// rest.
TEST_F(HttpWorkerThreadTest, HeldUploadStopsAtTheReadBoundAndResumes)
{
    QByteArray body(3 * 1048576, 'u');
    body[1048576] = 'x';
    m_onHead = [](HttpRequestContext* context) { context->holdRequestBody(); };
    m_onRequest = [](HttpRequestContext* context) {
        context->response()->send(QByteArray::number(context->request()->body()->data().indexOf('x')));
    };
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_heads.clear();
        m_requests.clear();
        auto client = connectThreaded(tls);
        const QPointer<WorkerThreadSocket> standIn = lastStandIn();
        client->send("POST /up HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\n\r\n" + body);
        ASSERT_TRUE(waitForHeads(1));
        processEventsFor(300);
        ASSERT_FALSE(standIn.isNull());
        EXPECT_LE(standIn->bytesAvailable(), 1048576 + 65536);
        EXPECT_TRUE(m_requests.isEmpty());
        m_heads.first()->resumeRequestBody();
        const RawHttpResponse response = client->readResponse(false, 20000);
        EXPECT_EQ(response.body, "1048576");
    }
}

// A client that leaves while its request waits on this side takes its socket with it in the
// socket's thread; an answer made afterwards goes nowhere. A connection the application drops
// closes without an answer.
TEST_F(HttpWorkerThreadTest, ConnectionsEndingOnEitherSideTakeTheirSocketsAlong)
{
    m_onRequest = nullptr;
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_requests.clear();
        auto client = connectThreaded(tls);
        client->send(keepAliveGet("/held"));
        ASSERT_TRUE(waitForRequests(1));
        const QPointer<HttpRequestContext> held = m_requests.first();
        const QPointer<WorkerThreadSocket> standIn = lastStandIn();
        client.reset();
        ASSERT_TRUE(waitFor([&] { return held.isNull() && standIn.isNull(); }));
        EXPECT_TRUE(waitFor([&] { return m_liveSockets.load() == 0; }));

        client = connectThreaded(tls);
        client->send(keepAliveGet("/dropped"));
        ASSERT_TRUE(waitForRequests(2));
        m_requests.last()->request()->tcpSocket()->abort();
        EXPECT_TRUE(client->waitForDisconnected());
        EXPECT_TRUE(client->unread().isEmpty());
        EXPECT_TRUE(waitFor([&] { return m_liveSockets.load() == 0; }));
    }
    EXPECT_FALSE(m_log.contains(QtCriticalMsg, "HttpResponseStreamWriter"));
}

// The answers of a transaction reach the socket's thread only after its commit; those of a lost
// one become the closing 500.
TEST_F(HttpWorkerThreadTest, AnswersWaitForTheCommitAcrossTheThreads)
{
    CommitGate* gate = CommitGate::global();
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArray("stored")); };
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_requests.clear();
        auto client = connectThreaded(tls);
        gate->transactionOpened();
        client->send(keepAliveGet("/a"));
        ASSERT_TRUE(waitForRequests(1));
        processEventsFor(100);
        EXPECT_EQ(client->totalReceived(), 0);
        gate->transactionCommitted();
        EXPECT_EQ(client->readResponse().body, "stored");

        gate->transactionOpened();
        client->send(keepAliveGet("/b"));
        ASSERT_TRUE(waitForRequests(2));
        processEventsFor(100);
        EXPECT_EQ(client->unread(), QByteArray());
        gate->transactionLost();
        const RawHttpResponse lost = client->readResponse();
        EXPECT_EQ(lost.statusCode, 500);
        EXPECT_EQ(lost.header("Connection"), "close");
        EXPECT_TRUE(client->waitForDisconnected());
    }
}

// Every form of answer leaves the socket's thread as the bytes a socket of this thread writes,
// pipelined on one connection: bodies around the longest one handed over whole, none, HEAD, a
// header in UTF-8, a 500 for a broken header, a range and a closing one.
TEST_F(HttpWorkerThreadTest, AnswersAreTheBytesADirectSocketGets)
{
    struct Form
    {
        const char* request;
        std::function<void(HttpResponse*)> answer;
    };
    constexpr qsizetype whole = http_server_core_impl::HttpResponseStreamWriter::MaxAnswerValueBody;
    const QList<Form> forms = {
        {"GET /short", [](HttpResponse* r) { r->send(QByteArray("short")); }},
        {"GET /empty", [](HttpResponse* r) { r->send(HttpResponseStatusCode(204)); }},
        {"GET /longest", [](HttpResponse* r) { r->send(QByteArray(whole, 'w')); }},
        {"GET /longer", [](HttpResponse* r) { r->send(QByteArray(whole + 1, 'v')); }},
        {"HEAD /head", [](HttpResponse* r) { r->send(QByteArray(1000, 'h')); }},
        {"GET /utf8",
         [](HttpResponse* r) {
             r->headers().append(QStringLiteral("X-Name"), QStringLiteral("Gr\u00fc\u00dfe \u2713"));
             r->setStatusCode(404);
             r->send(QStringLiteral("\u00e9t\u00e9").toUtf8());
         }},
        {"GET /broken",
         [](HttpResponse* r) {
             r->headers().append(QStringLiteral("X-Split"), QStringLiteral("a\r\nb"));
             r->send(QByteArray("never"));
         }},
        {"GET /octets",
         [](HttpResponse* r) {
             r->setContentType(QStringLiteral("application/octet-stream"));
             r->send(QByteArray(3000, 'o'));
         }},
        {"GET /range",
         [](HttpResponse* r) {
             r->setContentType(QStringLiteral("application/octet-stream"));
             r->send(QByteArray("0123456789"));
         }},
        {"GET /redirect", [](HttpResponse* r) { r->redirect(QStringLiteral("/elsewhere"), 301); }},
        {"GET /close",
         [](HttpResponse* r) {
             r->headers().append(QStringLiteral("Connection"), QStringLiteral("close"));
             r->send(QByteArray("bye"));
         }},
    };
    QByteArray requests;
    for (const Form& form : forms) {
        requests += QByteArray(form.request) + " HTTP/1.1\r\nConnection: keep-alive\r\n";
        if (QByteArray(form.request).endsWith("/range"))
            requests += "Range: bytes=4-\r\n";
        requests += "\r\n";
    }
    m_onRequest = [&forms](HttpRequestContext* context) {
        for (const Form& form : forms) {
            if (QByteArray(form.request).endsWith(context->request()->path().toUtf8()))
                form.answer(context->response());
        }
    };
    const auto received = [&](test_support::RawHttpClient* client) {
        client->send(requests);
        EXPECT_TRUE(client->waitForDisconnected());
        return client->unread();
    };
    const QByteArray direct = received(connectPlain().get());
    ASSERT_TRUE(direct.startsWith("HTTP/1.1 200 OK\r\n"));
    ASSERT_TRUE(direct.endsWith("\r\n\r\nbye"));
    ASSERT_TRUE(direct.contains("X-Name: Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93\r\n"));
    ASSERT_TRUE(direct.contains("HTTP/1.1 206 Partial Content\r\n"));
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        EXPECT_TRUE(received(connectThreaded(tls).get()) == direct);
    }
}

// A slow reader of many short answers stops the reading of further requests: an answer handed
// over whole waits, as one written in windows, until the socket's thread has sent what it held.
TEST_F(HttpWorkerThreadTest, ShortAnswersToASlowReaderHoldTheRequestsBack)
{
    const int count = 640;
    const QByteArray body(http_server_core_impl::HttpResponseStreamWriter::MaxAnswerValueBody, 's');
    m_onRequest = [&body](HttpRequestContext* context) { context->response()->send(body); };
    auto client = connectThreaded(false);
    client->setReadingPaused(true);
    QByteArray requests;
    for (int i = 0; i < count; ++i)
        requests += keepAliveGet("/" + QByteArray::number(i));
    client->send(requests);
    ASSERT_TRUE(waitFor([&] { return client->socket()->bytesAvailable() >= test_support::RawHttpClient::PausedReadBufferSize; }));
    processEventsFor(300);
    const qsizetype whilePaused = m_requests.size();
    EXPECT_LT(whilePaused, count / 2);
    client->setReadingPaused(false);
    for (int i = 0; i < count; ++i) {
        const RawHttpResponse response = client->readResponse(false, 20000);
        ASSERT_TRUE(response.body == body) << i;
    }
    EXPECT_EQ(m_requests.size(), count);
}

// A peer that reads none of its answers stops being read once the answers made for it pass their
// bound, the heap holding about that bound whatever it asked for, and is aborted with one line
// once nothing of them has moved for the idle time.
TEST_F(HttpWorkerThreadTest, UnreadAnswersStopTheReadingAndEndTheConnectionAfterTheIdleTime)
{
    HttpServerTimeouts timeouts = m_server->timeouts();
    timeouts.keepAliveIdleMs = 500;
    m_server->setTimeouts(timeouts);
    const int count = 400;
    const QByteArray body(1048576, 'u');
    m_onRequest = [&body](HttpRequestContext* context) { context->response()->send(body); };
    auto client = connectThreaded(true);
    const QPointer<WorkerThreadSocket> standIn = lastStandIn();
    client->setReadingPaused(true);
    QByteArray requests;
    for (int i = 0; i < count; ++i)
        requests += keepAliveGet("/" + QByteArray::number(i));
    std::unique_ptr<test_support::HeapPeak> peak;
    if (test_support::HeapPeak::isAvailable())
        peak = std::make_unique<test_support::HeapPeak>();
    client->send(requests);
    // The client, reading nothing, cannot see the end.
    EXPECT_TRUE(waitFor([&] { return standIn.isNull(); }, 30000));
    // What the system's buffers took was answered; the rest of the requests were never read.
    EXPECT_LT(m_requests.size(), count / 2);
    // Each answer's body is copied into its response: sixteen of them waiting would hold 16 MiB.
    if (peak) {
        EXPECT_LT(peak->peakBytes(), 8 << 20);
    }
    QStringList lines;
    for (const QString& message : m_log.messages()) {
        if (message.contains(QStringLiteral("HTTP answer not read for 500 ms, closing")))
            lines.append(message);
    }
    EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
}

// A client that takes a long answer slowly keeps its connection however long the answer takes:
// what the socket's thread sends of a body, window by window, counts as the answer moving.
TEST_F(HttpWorkerThreadTest, ALongAnswerTakenSlowlyIsNotCut)
{
    // Well above the system's own steps: a sender waits until a third of its buffer is free.
    HttpServerTimeouts timeouts = m_server->timeouts();
    timeouts.keepAliveIdleMs = 2000;
    m_server->setTimeouts(timeouts);
    // Beyond what the system's buffers take, so that most of it waits in the socket's thread.
    const QByteArray body(40 * 1048576, 's');
    m_onRequest = [&body](HttpRequestContext* context) { context->response()->send(body); };
    auto client = connectThreaded(false);
    client->setReadingPaused(true);
    client->send(keepAliveGet("/slow"));
    const qint64 goal = body.size() + 64;
    QElapsedTimer elapsed;
    elapsed.start();
    while (client->totalReceived() < goal && client->isConnected() && elapsed.elapsed() < 180000) {
        processEventsFor(10);
        client->readAndDrop(test_support::RawHttpClient::PausedReadBufferSize);
    }
    EXPECT_GE(client->totalReceived(), goal);
    EXPECT_TRUE(client->isConnected());
    // A paused client takes at most its buffer a pass: longer than the idle time.
    EXPECT_GT(elapsed.elapsed(), 2 * timeouts.keepAliveIdleMs);
    EXPECT_FALSE(m_log.contains(QStringLiteral("HTTP answer not read")));
}

// Answers made in one pass for many connections of one socket thread wake that thread together
// and each reaches its own client; so do the closes that follow them.
TEST_F(HttpWorkerThreadTest, AnswersOfOnePassToConnectionsOfOneThreadAllGoOut)
{
    m_onRequest = nullptr;
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_requests.clear();
        std::vector<std::unique_ptr<test_support::RawHttpClient>> clients;
        for (int i = 0; i < 12; ++i) {
            clients.push_back(connectThreaded(tls));
            clients.back()->send(keepAliveGet("/" + QByteArray::number(i)));
        }
        ASSERT_TRUE(waitForRequests(12));
        for (const QPointer<HttpRequestContext>& context : std::as_const(m_requests)) {
            if (context->request()->path().endsWith(QLatin1Char('1')))
                context->response()->headers().append(QStringLiteral("Connection"), QStringLiteral("close"));
            context->response()->send(context->request()->path().toUtf8());
        }
        for (int i = 0; i < 12; ++i) {
            const RawHttpResponse response = clients[size_t(i)]->readResponse();
            EXPECT_EQ(response.body, "/" + QByteArray::number(i));
            EXPECT_EQ(clients[size_t(i)]->waitForDisconnected(i % 10 == 1 ? 5000 : 0), i % 10 == 1);
        }
    }
}

// Requests read through the socket's thread, whose heads it reads ahead, reach the application
// as those read from a socket of this thread: pipelined, cut at every few bytes, with bodies and
// one that looks like a head.
TEST_F(HttpWorkerThreadTest, RequestsAreThoseADirectSocketReads)
{
    const QByteArray requests =
        "GET /a?x=1&y=%C3%A9+z HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\nX-Space:  both  \r\n"
        "Cookie: c=1\r\nX-Twice: 1\r\nX-Twice: 2\r\n\r\n"
        "POST /b HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: 5\r\n\r\nhello"
        "HEAD /c HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"
        "PUT /d HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n"
        "POST /e HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: 21\r\n\r\nGET /f HTTP/1.1\r\n\r\n\r\n"
        "OPTIONS /g%20h HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"
        "DELETE /i HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    QStringList seen;
    m_onRequest = [&seen](HttpRequestContext* context) {
        const HttpRequest* request = context->request();
        QString line = request->method().name() + QLatin1Char(' ') + request->originalUrl() + QLatin1Char(' ')
                       + request->path();
        for (const HttpRequestParam& param : request->query().list())
            line += QLatin1Char('&') + param.name() + QLatin1Char('=') + param.value();
        for (const HttpHeader& header : request->headers().list())
            line += QLatin1Char('|') + header.name() + QLatin1Char('=') + header.value();
        line += QLatin1Char('|') + request->cookie(QStringLiteral("c")).value();
        seen.append(line + QLatin1Char('|') + QString::fromLatin1(request->body()->data()));
        context->response()->send(QByteArray("ok"));
    };
    const auto run = [&](test_support::RawHttpClient* client, const QList<int>& cuts) {
        seen.clear();
        const QByteArray answers = sendUntilClosed(client, requests, cuts);
        return std::make_pair(seen, answers);
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok";
    const QByteArray head = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\n";
    const QByteArray answers = ok + ok + head + ok + ok + ok
                               + "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok";
    const QList<QList<int>> cutsOf = {{}, {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67}};
    const QStringList direct = run(connectPlain().get(), {}).first;
    ASSERT_EQ(direct.size(), 7);
    for (const QList<int>& cuts : cutsOf) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (cuts.isEmpty() ? " whole" : " cut"));
            const auto threaded = run(connectThreaded(tls).get(), cuts);
            EXPECT_EQ(threaded.first, direct);
            EXPECT_TRUE(threaded.second == answers) << threaded.second.constData();
        }
    }
}

namespace {

// A body of the length whose bytes tell their place, so that a byte out of place shows.
QByteArray patternedBody(qsizetype length, char seed)
{
    QByteArray body(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        body[i] = char(seed + (i % 251));
    return body;
}

QByteArray keepAlivePost(const QByteArray& path, const QByteArray& body, const QByteArray& headers = QByteArray())
{
    return "POST " + path + " HTTP/1.1\r\nConnection: keep-alive\r\n" + headers
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

// Bodies the socket's thread collects reach the application as a socket of this thread reads
// them: pipelined, within one read and across many, beyond the read bound, after a head cut
// inside its request line, and cut at every few bytes.
TEST_F(HttpWorkerThreadTest, CollectedBodiesAreThoseADirectSocketReads)
{
    const QList<qsizetype> lengths = {1, 700, 0, 70000, 1572864, 5, 300000, 2};
    QByteArray requests;
    for (qsizetype i = 0; i < lengths.size(); ++i)
        requests += keepAlivePost("/" + QByteArray::number(i), patternedBody(lengths.at(i), char('a' + i)));
    requests += "GET /end HTTP/1.1\r\nConnection: close\r\n\r\n";
    QStringList seen;
    m_onRequest = [&seen](HttpRequestContext* context) {
        const QByteArray body = context->request()->body()->data();
        seen.append(context->request()->path() + QLatin1Char(' ') + QString::number(body.size()) + QLatin1Char(' ')
                    + QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex()));
        context->response()->send(QByteArray::number(body.size()));
    };
    const auto run = [&](test_support::RawHttpClient* client, const QList<int>& cuts) {
        seen.clear();
        const QByteArray answers = sendUntilClosed(client, requests, cuts);
        return std::make_pair(seen, answers);
    };
    const auto direct = run(connectPlain().get(), {});
    ASSERT_EQ(direct.first.size(), lengths.size() + 1);
    // The first cut ends inside the second request's head, after its request line: this side
    // reads that head by itself, and the body after it.
    const int inSecondHead = int(requests.indexOf("POST /1 ")) + 20;
    const QList<QList<int>> cutsOf = {{}, {inSecondHead, 3, 7, 1000, 65536, 11, 13, 400000, 17, 19, 23, 29}};
    for (const QList<int>& cuts : cutsOf) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (cuts.isEmpty() ? " whole" : " cut"));
            const auto threaded = run(connectThreaded(tls).get(), cuts);
            EXPECT_EQ(threaded.first, direct.first);
            EXPECT_TRUE(threaded.second == direct.second);
        }
    }
}

// "100 Continue" goes out once the head is accepted and its body no longer held; the body the
// client sends then is collected and arrives whole.
TEST_F(HttpWorkerThreadTest, BodyAfterContinueIsCollectedOnceReleased)
{
    const QByteArray body = patternedBody(200000, 'c');
    m_onHead = [](HttpRequestContext* context) { context->holdRequestBody(); };
    m_onRequest = [&body](HttpRequestContext* context) {
        context->response()->send(context->request()->body()->data() == body ? QByteArray("same") : QByteArray("other"));
    };
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_heads.clear();
        auto client = connectThreaded(tls);
        client->send("POST /c HTTP/1.1\r\nConnection: keep-alive\r\nExpect: 100-continue\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n");
        ASSERT_TRUE(waitForHeads(1));
        processEventsFor(100);
        EXPECT_EQ(client->totalReceived(), 0);
        m_heads.first()->resumeRequestBody();
        ASSERT_TRUE(client->waitForBytes(25));
        EXPECT_EQ(client->unread(), "HTTP/1.1 100 Continue\r\n\r\n");
        EXPECT_EQ(client->readResponse().statusCode, 100);
        client->send(body);
        EXPECT_EQ(client->readResponse(false, 10000).body, "same");
    }
}

// A client that leaves in the middle of a body, held or read, takes its socket and what was
// collected of the body along; no request is completed.
TEST_F(HttpWorkerThreadTest, ClientLeavingMidBodyTakesTheCollectedBytesAlong)
{
    const QByteArray body = patternedBody(3 * 1048576, 'l');
    for (const bool held : {false, true}) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (held ? " held" : " read"));
            m_heads.clear();
            m_requests.clear();
            m_onHead = [held](HttpRequestContext* context) {
                if (held)
                    context->holdRequestBody();
            };
            auto client = connectThreaded(tls);
            const QPointer<WorkerThreadSocket> standIn = lastStandIn();
            client->send("POST /l HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                         + body.left(2 * 1048576));
            ASSERT_TRUE(waitForHeads(1));
            ASSERT_TRUE(waitFor([&] { return client->socket()->bytesToWrite() == 0; }));
            processEventsFor(100);
            client.reset();
            // A held body is not read on: the end shows once it is resumed.
            if (held)
                m_heads.first()->resumeRequestBody();
            EXPECT_TRUE(waitFor([&] { return standIn.isNull() && m_liveSockets.load() == 0; }));
            EXPECT_TRUE(m_requests.isEmpty());
        }
    }
}

// The bodies held in memory share one budget across socket threads: of four heads at the cap on
// connections of two threads, two are admitted and read, two are told to come back; one over the
// cap is refused at its head.
TEST_F(HttpWorkerThreadTest, BodiesOfTwoSocketThreadsShareTheBudget)
{
    constexpr qint64 Cap = 1048576;
    m_server->setBodyLimits({Cap, 2 * Cap});
    const auto putHead = [](qint64 length) {
        return "PUT / HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    };
    QThread second;
    second.start();
    auto* secondContext = new QObject();
    secondContext->moveToThread(&second);
    QObject* const firstContext = m_threadContext;
    std::vector<std::unique_ptr<test_support::RawHttpClient>> clients;
    QList<QThread*> threads;
    for (int i = 0; i < 5; ++i) {
        // Connections are adopted in the thread of the context at their accept.
        m_threadContext = i % 2 == 0 ? firstContext : secondContext;
        clients.push_back(connectThreaded(false));
        threads.append(lastStandIn()->socketThread());
        test_support::RawHttpClient* client = clients.back().get();
        const qsizetype heads = m_heads.size();
        client->send(putHead(i == 4 ? Cap + 1 : Cap));
        ASSERT_TRUE(waitFor([&] { return m_heads.size() > heads || client->totalReceived() > 0; }));
    }
    m_threadContext = firstContext;
    EXPECT_NE(threads.at(0), threads.at(1));
    EXPECT_EQ(m_heads.size(), 2);
    for (int i = 2; i < 5; ++i) {
        const RawHttpResponse response = clients[size_t(i)]->readResponse();
        EXPECT_EQ(response.statusCode, i == 4 ? 413 : 503) << i;
        EXPECT_EQ(response.header("Retry-After"), i == 4 ? QByteArray() : QByteArray::number(HttpServer::BodyBudgetRetryAfterSeconds));
        EXPECT_TRUE(clients[size_t(i)]->waitForDisconnected()) << i;
    }
    for (int i = 0; i < 2; ++i) {
        clients[size_t(i)]->send(patternedBody(Cap, 'b'));
        EXPECT_EQ(clients[size_t(i)]->readResponse(false, 10000).body, "ok") << i;
    }
    clients.clear();
    EXPECT_TRUE(waitFor([&] { return m_liveSockets.load() == 0; }));
    QMetaObject::invokeMethod(
        secondContext, [secondContext] { delete secondContext; }, Qt::BlockingQueuedConnection);
    second.quit();
    second.wait();
}

// The bytes of a body the socket's thread collects restart the silence limit as they arrive: a
// body that trickles in for longer than the limit is read, one that goes silent is closed at it.
TEST_F(HttpWorkerThreadTest, CollectedBodyKeepsTheSilenceLimit)
{
    HttpServerTimeouts timeouts = m_server->timeouts();
    timeouts.bodySilenceMs = 800;
    m_server->setTimeouts(timeouts);
    const QByteArray body = patternedBody(4000, 't');
    const QByteArray head = "POST /t HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    m_onRequest = [&body](HttpRequestContext* context) {
        context->response()->send(context->request()->body()->data() == body ? QByteArray("same") : QByteArray("other"));
    };
    auto trickled = connectThreaded(false);
    QElapsedTimer elapsed;
    elapsed.start();
    trickled->send(head + body.left(1000));
    for (qsizetype at = 1000; at < body.size() && trickled->isConnected(); at += 250) {
        processEventsFor(100);
        trickled->send(body.mid(at, 250));
    }
    EXPECT_EQ(trickled->readResponse().body, "same");
    EXPECT_GT(elapsed.elapsed(), timeouts.bodySilenceMs);

    auto silent = connectThreaded(false);
    elapsed.restart();
    silent->send(head + body.left(1000));
    EXPECT_TRUE(silent->waitForDisconnected(5000));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(elapsed.elapsed(), timeouts.bodySilenceMs * 95 / 100);
    EXPECT_EQ(silent->totalReceived(), 0);
}

// File bodies, their ranges and answers to HEAD leave the socket's thread as the bytes a socket of
// this thread writes, pipelined on one connection, as do long bodies held in memory and their
// ranges.
TEST_F(HttpWorkerThreadTest, FileAndRangeAnswersAreTheBytesADirectSocketGets)
{
    test_support::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("octets"));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString picture = dir.filePath(QStringLiteral("picture"));
    ASSERT_TRUE(writeFile(path, patterned(200000)));
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    ASSERT_TRUE(writeFile(picture, patterned(40000)));
    QFile probe(path);
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    const QByteArray etag = HttpResponse::fileETag(probe).toLatin1();
    const QString octets = QStringLiteral("application/octet-stream");
    struct Form
    {
        QByteArray request;
        std::function<void(HttpResponse*)> answer;
    };
    const QList<Form> forms = {
        {"GET /file", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"GET /range\r\nRange: bytes=70000-", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"GET /last\r\nRange: bytes=199999-", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"GET /past\r\nRange: bytes=200000-", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"GET /match\r\nRange: bytes=5-\r\nIf-Range: " + etag, [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"GET /other\r\nRange: bytes=5-\r\nIf-Range: \"other\"", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"HEAD /head", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"HEAD /headrange\r\nRange: bytes=10-", [&](HttpResponse* r) { answerWithFile(r, path, octets); }},
        {"GET /empty", [&](HttpResponse* r) { answerWithFile(r, empty, octets); }},
        {"GET /picture\r\nRange: bytes=39000-", [&](HttpResponse* r) { answerWithFile(r, picture, QStringLiteral("image/jpeg")); }},
        {"GET /missing", [&](HttpResponse* r) { answerWithFile(r, dir.filePath(QStringLiteral("none")), octets); }},
        {"GET /memory", [](HttpResponse* r) { r->send(patterned(300000)); }},
        {"GET /memoryrange\r\nRange: bytes=99999-", [](HttpResponse* r) { r->send(patterned(100000)); }},
        {"GET /memorypast\r\nRange: bytes=100000-", [](HttpResponse* r) { r->send(patterned(100000)); }},
        {"HEAD /memoryhead", [](HttpResponse* r) { r->send(patterned(100000)); }},
        {"GET /close\r\nConnection: close",
         [&](HttpResponse* r) {
             r->headers().append(QStringLiteral("Connection"), QStringLiteral("close"));
             answerWithFile(r, path, octets);
         }},
    };
    QByteArray requests;
    for (const Form& form : forms) {
        const QByteArray line = form.request.left(form.request.indexOf("\r\n") < 0 ? form.request.size()
                                                                                   : form.request.indexOf("\r\n"));
        requests += line + " HTTP/1.1\r\nConnection: keep-alive\r\n" + form.request.mid(line.size() + 2)
                    + (form.request.size() > line.size() ? "\r\n" : "") + "\r\n";
    }
    m_onRequest = [&forms](HttpRequestContext* context) {
        for (const Form& form : forms) {
            const QByteArray target = form.request.split(' ').value(1).split('\r').value(0);
            if (target == context->request()->path().toUtf8())
                form.answer(context->response());
        }
    };
    const auto received = [&](test_support::RawHttpClient* client) {
        client->send(requests);
        EXPECT_TRUE(client->waitForDisconnected(20000));
        return client->unread();
    };
    const QByteArray direct = received(connectPlain().get());
    ASSERT_TRUE(direct.startsWith("HTTP/1.1 200 OK\r\n"));
    ASSERT_TRUE(direct.contains("HTTP/1.1 206 Partial Content\r\n"));
    ASSERT_TRUE(direct.contains("HTTP/1.1 416 "));
    ASSERT_TRUE(direct.contains("Content-Range: bytes 199999-199999/200000\r\n"));
    ASSERT_TRUE(direct.endsWith(patterned(200000)));
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        const QByteArray threaded = received(connectThreaded(tls).get());
        EXPECT_EQ(threaded.size(), direct.size());
        EXPECT_TRUE(threaded == direct);
    }
}

// A long body, from a file or held in memory, is read and sent by the socket's thread: the
// download goes on while this thread runs no event loop and reads none of the file.
TEST_F(HttpWorkerThreadTest, LongBodiesAreSentByTheSocketThreadAlone)
{
    test_support::TempDir dir;
    const qsizetype size = 8 * 1048576;
    const QByteArray contents = patterned(size);
    const QString path = dir.filePath(QStringLiteral("long"));
    ASSERT_TRUE(writeFile(path, contents));
    for (const bool fromFile : {true, false}) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(fromFile ? "file " : "memory ") + (tls ? "TLS" : "plain"));
            QPointer<QFile> opened;
            m_onRequest = [&](HttpRequestContext* context) {
                if (fromFile)
                    answerWithFile(context->response(), path, QStringLiteral("application/x-test"), &opened);
                else
                    context->response()->send(contents);
            };
            auto client = connectThreaded(tls);
            client->send(keepAliveGet("/long"));
            ASSERT_TRUE(client->waitForBytes(1));
            // From here on only the socket's own waits run, none of this thread's events.
            QElapsedTimer timer;
            timer.start();
            while (client->unread().size() < size && timer.elapsed() < 20000)
                client->socket()->waitForReadyRead(1000);
            EXPECT_GE(client->unread().size(), size);
            if (fromFile) {
                ASSERT_FALSE(opened.isNull());
                EXPECT_EQ(opened->pos(), 0);
            }
            const RawHttpResponse response = client->readResponse(false, 20000);
            EXPECT_EQ(response.statusCode, 200);
            EXPECT_TRUE(response.body == contents);
        }
    }
}

// A request that cannot be read, behind a long answer, closes the connection once that answer
// is out whole, from a file or from memory alike.
TEST_F(HttpWorkerThreadTest, AnUnreadableRequestBehindALongAnswerClosesAfterIt)
{
    test_support::TempDir dir;
    const QByteArray contents = patterned(4 * 1048576);
    const QString path = dir.filePath(QStringLiteral("long"));
    ASSERT_TRUE(writeFile(path, contents));
    for (const bool fromFile : {true, false}) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(fromFile ? "file " : "memory ") + (tls ? "TLS" : "plain"));
            m_onRequest = [&](HttpRequestContext* context) {
                if (fromFile)
                    answerWithFile(context->response(), path, QStringLiteral("application/x-test"));
                else
                    context->response()->send(contents);
            };
            auto client = connectThreaded(tls);
            client->send(keepAliveGet("/long") + "NOT A REQUEST\r\n\r\n");
            const RawHttpResponse response = client->readResponse(false, 20000);
            EXPECT_EQ(response.statusCode, 200);
            EXPECT_TRUE(response.body == contents) << response.body.size();
            EXPECT_TRUE(client->waitForDisconnected(20000));
            EXPECT_TRUE(client->unread().isEmpty());
        }
    }
}

// A reader that takes nothing holds back the reading of the file in the socket's thread, not
// memory; one that leaves in the middle takes its socket, the file's descriptor and the answer
// along, without an error.
TEST_F(HttpWorkerThreadTest, SlowReaderOfAFileHoldsTheReadingAndLeavingEndsIt)
{
    test_support::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("large"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    QPointer<QFile> opened;
    m_onRequest = [&](HttpRequestContext* context) {
        answerWithFile(context->response(), path, QStringLiteral("application/octet-stream"), &opened);
    };
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        auto client = connectThreaded(tls);
        const QPointer<WorkerThreadSocket> standIn = lastStandIn();
        client->setReadingPaused(true);
        std::unique_ptr<test_support::HeapPeak> peak;
        if (test_support::HeapPeak::isAvailable())
            peak = std::make_unique<test_support::HeapPeak>();
        client->send("GET /large HTTP/1.1\r\nConnection: keep-alive\r\nRange: bytes=4096-\r\n\r\n");
        ASSERT_TRUE(waitFor([&] { return client->socket()->bytesAvailable() >= test_support::RawHttpClient::PausedReadBufferSize; }));
        processEventsFor(200);
        ASSERT_FALSE(standIn.isNull());
        EXPECT_LT(standIn->bytesToWrite(), 65536);
        ASSERT_FALSE(opened.isNull());
        EXPECT_EQ(opened->pos(), 4096);
        EXPECT_GE(descriptorsOn(path), 1);
        const qint64 goal = qint64(16) << 20;
        while (client->totalReceived() < goal && client->isConnected()) {
            if (!waitFor([&] { return client->socket()->bytesAvailable() > 0; }))
                break;
            client->readAndDrop(test_support::RawHttpClient::PausedReadBufferSize);
        }
        EXPECT_GE(client->totalReceived(), goal);
        if (peak) {
            EXPECT_LT(peak->peakBytes(), 2 << 20);
        }
        client.reset();
        EXPECT_TRUE(waitFor([&] { return standIn.isNull() && opened.isNull() && m_liveSockets.load() == 0; }));
        EXPECT_TRUE(waitFor([&] { return descriptorsOn(path) == 0; })) << descriptorsOn(path);
    }
    EXPECT_FALSE(m_log.contains(QtCriticalMsg, "HttpResponseStreamWriter"));
}

// A file that shrinks while it is sent ends its body early and the next answer follows; one that
// grows is sent to the size its head gave, then the connection closes with the writer's error:
// byte for byte as on a socket of this thread.
TEST_F(HttpWorkerThreadTest, FilesChangingWhileSentEndAsOnADirectSocket)
{
    test_support::TempDir dir;
    const qint64 size = 12 * 1048576;
    const qint64 shrunk = 8 * 1048576;
    for (const bool grows : {false, true}) {
        QByteArray direct;
        for (const int kind : {0, 1, 2}) {
            SCOPED_TRACE(std::string(grows ? "grows " : "shrinks ") + (kind == 0 ? "direct" : kind == 1 ? "plain" : "TLS"));
            m_log.clear();
            const QString path = dir.filePath(QStringLiteral("changing%1%2").arg(grows).arg(kind));
            ASSERT_TRUE(writeFile(path, patterned(size)));
            m_onRequest = [&path](HttpRequestContext* context) {
                if (context->request()->path() == QLatin1String("/ok"))
                    context->response()->send(QByteArray("ok"));
                else
                    answerWithFile(context->response(), path, QStringLiteral("application/x-test"));
            };
            auto client = kind == 0 ? connectPlain() : connectThreaded(kind == 2);
            client->setReadingPaused(true);
            client->send(keepAliveGet("/file") + "GET /ok HTTP/1.1\r\nConnection: close\r\n\r\n");
            ASSERT_TRUE(waitFor([&] { return client->socket()->bytesAvailable() >= test_support::RawHttpClient::PausedReadBufferSize; }));
            processEventsFor(200);
            QFile file(path);
            if (grows)
                ASSERT_TRUE(file.open(QIODevice::Append) && file.write("+") == 1);
            else
                ASSERT_TRUE(file.resize(shrunk));
            file.close();
            client->setReadingPaused(false);
            ASSERT_TRUE(client->waitForDisconnected(20000));
            const QByteArray received = client->unread();
            const qsizetype headEnd = received.indexOf("\r\n\r\n") + 4;
            ASSERT_GT(headEnd, 4);
            EXPECT_TRUE(received.mid(headEnd, grows ? size : shrunk) == patterned(grows ? size : shrunk));
            if (grows) {
                EXPECT_EQ(received.size(), headEnd + size);
                // The socket's thread closes right behind its report: the report may come after the end.
                EXPECT_TRUE(waitFor([&] { return m_log.contains(QtCriticalMsg, "HttpResponseStreamWriter error occured."); }));
            } else {
                EXPECT_TRUE(received.mid(headEnd + shrunk).startsWith("HTTP/1.1 200 OK\r\n"));
                EXPECT_TRUE(received.endsWith("\r\n\r\nok"));
                EXPECT_FALSE(m_log.contains(QtCriticalMsg, "HttpResponseStreamWriter"));
            }
            if (kind == 0)
                direct = received;
            else
                EXPECT_TRUE(received == direct);
        }
    }
}

namespace {

// A complete multipart body's parts, each read through its device: headers, parameters, and
// the content's length and digest.
QString describeMultipart(const HttpRequestContext* context)
{
    const auto* body = qobject_cast<const http_server_core_impl::HttpRequestMultipartRawBody*>(context->request()->body());
    if (body == nullptr)
        return QStringLiteral("no multipart body");
    QString text;
    for (int i = 0; i < body->parts().size(); ++i) {
        std::unique_ptr<HttpMultipartPartDevice> device(body->multipartDevice(i));
        if (device == nullptr || !device->open(QIODevice::ReadOnly))
            return text + QStringLiteral("part unreadable");
        text += body->parts().at(i).isLast() ? QStringLiteral("[last") : QStringLiteral("[part");
        for (const HttpHeader& header : device->headers().list())
            text += QLatin1Char('|') + header.name() + QLatin1Char('=') + header.value();
        for (const HttpRequestParam& param : device->params().list())
            text += QLatin1Char('&') + param.name() + QLatin1Char('=') + param.value();
        const QByteArray content = device->readAll();
        text += QLatin1Char(' ') + QString::number(content.size()) + QLatin1Char(' ')
                + QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()) + QLatin1Char(']');
    }
    return text;
}

QByteArray multipartPost(const QByteArray& path, const QByteArray& body, bool withLength = true)
{
    return test_support::postRequest("multipart/form-data; boundary=xyz", body, withLength, path);
}

QByteArray formBody(const QList<test_support::MultipartTestPart>& parts)
{
    return test_support::multipartBody("xyz", parts);
}

}  // namespace

// The worker-thread sockets with the process's temporary files in a directory of the test's own,
// so that the parts' files are counted.
class HttpWorkerThreadMultipartTest : public HttpWorkerThreadTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        m_oldTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        HttpWorkerThreadTest::SetUp();
        m_onRequest = [this](HttpRequestContext* context) {
            const QString parts = describeMultipart(context);
            m_seen.append(context->request()->path() + QLatin1Char(' ') + parts);
            context->response()->send(QByteArray::number(parts.count(QLatin1Char('['))));
        };
    }

    void TearDown() override
    {
        HttpWorkerThreadTest::TearDown();
        if (m_hadTmpDir)
            qputenv("TMPDIR", m_oldTmpDir);
        else
            qunsetenv("TMPDIR");
    }

    qsizetype temporaryFileCount() const
    {
        return QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size();
    }

    // What the application saw of the requests and the answers, once the server has closed.
    std::pair<QStringList, QByteArray> run(test_support::RawHttpClient* client, const QByteArray& requests,
                                           const QList<int>& cuts)
    {
        m_seen.clear();
        const QByteArray answers = sendUntilClosed(client, requests, cuts);
        return std::make_pair(m_seen, answers);
    }

    test_support::TempDir m_tmp;
    QByteArray m_oldTmpDir;
    bool m_hadTmpDir = false;
    QStringList m_seen;
};

// Multipart bodies the socket's thread parses reach the application with the parts a socket of
// this thread reads: pipelined among other requests, near-delimiters in their content, beyond
// the read bound, with an epilogue, after a head cut inside its request line, cut at every few
// bytes, and one without a declared length read here as before. No part's file outlives them.
TEST_F(HttpWorkerThreadMultipartTest, MultipartBodiesAreThoseADirectSocketReads)
{
    using test_support::multipartFieldHeaders;
    const QByteArray nearMisses = "1\r\n--xy\r\n--xyZ\r\n-\r\r\n--\r\n--xy";
    const QByteArray large = patternedBody(1572864, 'm') + nearMisses;
    QList<test_support::MultipartTestPart> many;
    for (int i = 0; i < 12; ++i)
        many.append({multipartFieldHeaders("f" + QByteArray::number(i), "n" + QByteArray::number(i)),
                     patternedBody(i * 97, char('a' + i))});
    const QByteArray requests =
        multipartPost("/0", formBody({{multipartFieldHeaders("a"), "hello"},
                                      {multipartFieldHeaders("f", "a b.txt"), patternedBody(700, 'f') + nearMisses}}))
        + keepAlivePost("/1", "plain")
        + multipartPost("/2", formBody({{multipartFieldHeaders("big", "big.bin"), large}, {"\r\n", ""}}))
        + multipartPost("/3", formBody({{multipartFieldHeaders("e"), "v"}}) + "epilogue\r\n--xyz--\r\n")
        + multipartPost("/4", formBody(many)) + keepAliveGet("/5")
        + multipartPost("/6", formBody({{multipartFieldHeaders("u"), nearMisses}}), false)
        + "GET /end HTTP/1.1\r\nConnection: close\r\n\r\n";
    const auto direct = run(connectPlain().get(), requests, {});
    ASSERT_EQ(direct.first.size(), 8);
    ASSERT_TRUE(direct.first.at(2).contains(QStringLiteral(" %1 ").arg(large.size()))) << direct.first.at(2).toStdString();
    const int inThirdHead = int(requests.indexOf("POST /2 ")) + 20;
    const QList<QList<int>> cutsOf = {{}, {inThirdHead, 3, 7, 1000, 65536, 11, 13, 400000, 17, 19, 23, 29}};
    for (const QList<int>& cuts : cutsOf) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (cuts.isEmpty() ? " whole" : " cut"));
            const auto threaded = run(connectThreaded(tls).get(), requests, cuts);
            EXPECT_EQ(threaded.first, direct.first);
            EXPECT_TRUE(threaded.second == direct.second) << threaded.second.constData();
        }
    }
    EXPECT_TRUE(waitFor([this] { return temporaryFileCount() == 0; }));
}

// A malformed multipart body ends its connection as on a direct socket, wherever it fails: in
// its first line, at a delimiter's continuation, in a part's header, at a close delimiter beyond
// its declared length, at the byte after a body whose bounds are used up, and in an epilogue
// beyond the declared length. The parts written before go with it.
TEST_F(HttpWorkerThreadMultipartTest, MalformedBodiesEndAsOnADirectSocket)
{
    using test_support::multipartFieldHeaders;
    const QByteArray two = formBody({{multipartFieldHeaders("a"), "hello"}, {multipartFieldHeaders("f", "g"), "world"}});
    const QByteArray open = "--xyz\r\n" + multipartFieldHeaders("a") + "\r\nv\r\n--xyz\r\n";
    const QByteArray head = "POST /bad HTTP/1.1\r\nConnection: keep-alive\r\n"
                            "Content-Type: multipart/form-data; boundary=xyz\r\nContent-Length: ";
    const struct
    {
        const char* name;
        QByteArray request;
        // The requests the application sees.
        int seen;
    } cases[] = {
        {"first line", multipartPost("/bad", "--xyz \r\n" + two.mid(7)), 1},
        {"preamble", multipartPost("/bad", "preamble\r\n" + two), 1},
        {"delimiter continuation", multipartPost("/bad", QByteArray(two).replace("\r\n--xyz\r\n", "\r\n--xyzQ\r\n")), 1},
        {"part header", multipartPost("/bad", QByteArray(two).replace("name=\"a\"\r\n", "name=\"a\"\n")), 1},
        {"close beyond the length", head + QByteArray::number(two.size() - 3) + "\r\n\r\n" + two, 1},
        {"byte after used-up bounds", head + QByteArray::number(open.size()) + "\r\n\r\n" + open, 1},
        {"epilogue beyond the length", multipartPost("/bad", two) + "epilogue\r\n", 2},
    };
    for (const auto& item : cases) {
        const QByteArray requests = multipartPost("/ok", two) + item.request + keepAliveGet("/after");
        const auto direct = run(connectPlain().get(), requests, {});
        ASSERT_EQ(direct.first.size(), item.seen) << item.name;
        for (const QList<int>& cuts : QList<QList<int>>{{}, {1, 3, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}}) {
            for (const bool tls : {false, true}) {
                SCOPED_TRACE(std::string(item.name) + (tls ? " TLS" : " plain") + (cuts.isEmpty() ? " whole" : " cut"));
                const auto threaded = run(connectThreaded(tls).get(), requests, cuts);
                EXPECT_EQ(threaded.first, direct.first);
                EXPECT_TRUE(threaded.second == direct.second) << threaded.second.constData();
            }
        }
    }
    EXPECT_TRUE(waitFor([this] { return temporaryFileCount() == 0; }));
}

// The socket's thread parses a multipart body that comes after its head was held: its parts'
// files are written before it is released, and the request then completes with them.
TEST_F(HttpWorkerThreadMultipartTest, HeldBodyIsParsedInTheSocketThread)
{
    using test_support::multipartFieldHeaders;
    m_onHead = [](HttpRequestContext* context) { context->holdRequestBody(); };
    const QByteArray body = formBody({{multipartFieldHeaders("a"), "hello"}, {multipartFieldHeaders("f", "g"), "world"}});
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        m_heads.clear();
        m_requests.clear();
        auto client = connectThreaded(tls);
        // The body comes after the head is held: none of it is read with the head.
        const QByteArray request = multipartPost("/held", body);
        const qsizetype headSize = request.indexOf("\r\n\r\n") + 4;
        client->send(request.left(headSize));
        ASSERT_TRUE(waitForHeads(1));
        client->send(request.mid(headSize));
        EXPECT_TRUE(waitFor([this] { return temporaryFileCount() == 2; }));
        EXPECT_TRUE(m_requests.isEmpty());
        m_heads.first()->resumeRequestBody();
        EXPECT_EQ(client->readResponse(false, 10000).body, "2");
        ASSERT_EQ(m_seen.size(), 1);
        EXPECT_TRUE(m_seen.first().startsWith(QStringLiteral("/held [part|Content-Disposition=form-data; name=\"a\"&name=a 5 ")))
            << m_seen.first().toStdString();
        m_seen.clear();
    }
    EXPECT_TRUE(waitFor([this] { return temporaryFileCount() == 0; }));
}

// A client that leaves in the middle of a part, its body held or read, takes the files of the
// parts written so far along; no request is completed.
TEST_F(HttpWorkerThreadMultipartTest, ClientLeavingMidPartLeavesNoTemporaryFile)
{
    using test_support::multipartFieldHeaders;
    const QByteArray body =
        formBody({{multipartFieldHeaders("a"), "hello"}, {multipartFieldHeaders("f", "g"), patternedBody(3 * 1048576, 'p')}});
    for (const bool held : {false, true}) {
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (held ? " held" : " read"));
            m_heads.clear();
            m_requests.clear();
            m_onHead = [held](HttpRequestContext* context) {
                if (held)
                    context->holdRequestBody();
            };
            auto client = connectThreaded(tls);
            const QPointer<WorkerThreadSocket> standIn = lastStandIn();
            const QByteArray request = multipartPost("/l", body);
            const qsizetype headSize = request.indexOf("\r\n\r\n") + 4;
            client->send(request.left(headSize));
            ASSERT_TRUE(waitForHeads(1));
            client->send(request.mid(headSize, 2 * 1048576));
            // The first part's file; the second's, being written, has no name yet.
            EXPECT_TRUE(waitFor([this] { return temporaryFileCount() == 1; }));
            client.reset();
            if (held)
                m_heads.first()->resumeRequestBody();
            EXPECT_TRUE(waitFor([&] { return standIn.isNull() && m_liveSockets.load() == 0; }));
            EXPECT_TRUE(waitFor([this] { return temporaryFileCount() == 0; }));
            EXPECT_TRUE(m_requests.isEmpty());
        }
    }
}
