#include "LogCapture.h"
#include "SslCertificateFactory.h"
#include "TcpListener.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// How long a step of a case must stay undecided before its next bytes are sent.
constexpr int kUndecidedCheckMillis = 150;

struct Handed
{
    QString kind;
    QPointer<QTcpSocket> socket;
};

class TcpListenerTest : public ::testing::Test
{
protected:
    void SetUp() override { TestCertificates::install(); }

    void TearDown() override
    {
        for (const Handed& handed : m_handed)
            delete handed.socket.data();
        m_listeners.clear();
    }

    TcpListener* makeListener(const SslCertificateChain& chain = TestCertificates::localhost())
    {
        m_listeners.push_back(std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), 0), chain, nullptr));
        TcpListener* listener = m_listeners.back().get();
        const auto record = [this](const char* kind) {
            return [this, kind](QTcpSocket* socket) { m_handed.append({QString::fromLatin1(kind), socket}); };
        };
        QObject::connect(listener, &TcpListener::newDataFrameConnection, record("DataFrame"));
        QObject::connect(listener, &TcpListener::newHttpConnection, record("Http"));
        QObject::connect(listener, &TcpListener::newWebSocketConnection, record("WebSocket"));
        return listener;
    }

    static std::unique_ptr<QSslSocket> connectClient(const TcpListener* listener, bool encrypted)
    {
        auto client = std::make_unique<QSslSocket>();
        client->setPeerVerifyName(QStringLiteral("localhost"));
        if (encrypted) {
            client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener->serverPort());
            EXPECT_TRUE(waitFor([&] { return client->isEncrypted(); })) << client->errorString().toStdString();
        } else {
            client->connectToHost(QStringLiteral("127.0.0.1"), listener->serverPort());
            EXPECT_TRUE(waitFor([&] { return client->state() == QAbstractSocket::ConnectedState; }));
        }
        return client;
    }

    static void send(QSslSocket* client, const QByteArray& bytes)
    {
        client->write(bytes);
        client->flush();
    }

    static bool waitForClosed(QSslSocket* client, int timeoutMs = 5000)
    {
        return waitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }

    QList<Handed> m_handed;
    std::vector<std::unique_ptr<TcpListener>> m_listeners;
};

struct DetectionCase
{
    const char* name;
    bool insideTls;
    // Sent one after another; the socket must stay undecided until the last one.
    QList<QByteArray> chunks;
    // The signal that hands the socket on, or the critical line of the refusal.
    const char* handedAs;
    const char* refusal;
};

QByteArray filled(const QByteArray& head, qsizetype size, char fill)
{
    QByteArray bytes = head;
    bytes.append(size - head.size(), fill);
    return bytes;
}

// Header lines of exactly size bytes, none of them the blank line.
QByteArray headerLines(qsizetype size)
{
    QByteArray bytes = "GET / HTTP/1.1\r\n";
    while (bytes.size() + 64 <= size)
        bytes += filled("X-Filler: ", 62, 'f') + "\r\n";
    return filled(bytes, size, 'g');
}

}  // namespace

TEST_F(TcpListenerTest, HandsOnOrRefusesEachSocketByItsFirstBytes)
{
    const char* nonEncrypted = "DataFrame protocol on non-encrypted socket is not supported \"127.0.0.1\"";
    const char* unknown = "Unknown protocol on \"127.0.0.1\"";
    const char* alreadyEncrypted = "Trying to initiate SSL-Handshake on already encrypted socket, aborting connection...";
    const QByteArray frame = "XPDEVDF:\x00\x00\x00\x01\x00\x00\x00\x00z";
    const QByteArray clientHello("\x16\x03\x01\x00\x30\x01\x00\x00\x2c\x03\x03", 11);
    const std::vector<DetectionCase> cases = {
        {"framed protocol without TLS", false, {frame}, nullptr, nonEncrypted},
        {"framed protocol inside TLS", true, {"XPDEV", frame.mid(5)}, "DataFrame", nullptr},
        {"GET without upgrade, at its blank line", false, {"GET / HTTP/1.1\r\nHost: a\r\n", "\r\n"}, "Http", nullptr},
        {"GET inside TLS, at its blank line", true, {"GET / HTTP/1.1\r\n", "Host: a\r\n\r\n"}, "Http", nullptr},
        {"WebSocket lines in any case, before the blank line",
         false,
         {"GET /ws HTTP/1.1\r\nHost: a\r\nupgrade: WebSocket\r\n", "CONNECTION: upgrade\r\n"},
         "WebSocket",
         nullptr},
        {"WebSocket inside TLS", true, {"GET /ws HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"}, "WebSocket",
         nullptr},
        {"connection line with a further token",
         false,
         {"GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n", "\r\n"},
         "Http",
         nullptr},
        {"upgrade line with an extra blank",
         false,
         {"GET /ws HTTP/1.1\r\nUpgrade:  websocket\r\nConnection: Upgrade\r\n", "\r\n"},
         "Http",
         nullptr},
        {"POST from its first 8 bytes", false, {"POS", "T /abc"}, "Http", nullptr},
        {"PATCH from its first 8 bytes", true, {"PATCH /a"}, "Http", nullptr},
        {"method in lower case", false, {"get / HTTP/1.1\r\n\r\n"}, nullptr, unknown},
        {"anything else", false, {"HELLO123"}, nullptr, unknown},
        {"ClientHello inside TLS", true, {clientHello}, nullptr, alreadyEncrypted},
        {"32769 bytes without a line feed", false, {filled("GET /", 32768, 'a'), "a"}, nullptr, unknown},
        {"32769 header bytes without the blank line", false, {headerLines(32768), "\r"}, nullptr, unknown},
        {"32769 header bytes inside TLS", true, {headerLines(32768), "\n"}, nullptr, unknown},
    };

    TcpListener* listener = makeListener();
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_handed.clear();
        LogCapture log;
        std::unique_ptr<QSslSocket> client = connectClient(listener, c.insideTls);
        QByteArray sent;
        for (qsizetype i = 0; i < c.chunks.size(); ++i) {
            send(client.get(), c.chunks.at(i));
            sent += c.chunks.at(i);
            if (i + 1 == c.chunks.size())
                break;
            processEventsFor(kUndecidedCheckMillis);
            ASSERT_TRUE(m_handed.isEmpty()) << "decided after chunk " << i;
            ASSERT_EQ(client->state(), QAbstractSocket::ConnectedState) << "closed after chunk " << i;
        }
        if (c.handedAs != nullptr) {
            ASSERT_TRUE(waitFor([&] { return !m_handed.isEmpty(); }));
            ASSERT_EQ(m_handed.size(), 1);
            const Handed handed = m_handed.first();
            EXPECT_EQ(handed.kind, QString::fromLatin1(c.handedAs));
            auto* socket = qobject_cast<QSslSocket*>(handed.socket.data());
            ASSERT_NE(socket, nullptr);
            EXPECT_EQ(socket->isEncrypted(), c.insideTls);
            // Nothing of the stream was consumed.
            EXPECT_TRUE(waitFor([&] { return socket->bytesAvailable() >= sent.size(); }));
            EXPECT_EQ(socket->readAll(), sent);
            if (c.insideTls) {
                EXPECT_EQ(client->peerCertificateChain(), TestCertificates::localhost().certificates());
            }
            EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
            delete socket;
        } else {
            EXPECT_TRUE(waitForClosed(client.get()));
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QString::fromLatin1(c.refusal)});
            EXPECT_TRUE(m_handed.isEmpty());
        }
    }
}

TEST_F(TcpListenerTest, ClosesSocketsThatStayUndecidedPastTheTimeLimit)
{
    constexpr int kLimitMillis = 400;
    TcpListener* listener = makeListener();
    listener->setProtocolResolveTimeoutMillis(kLimitMillis);
    LogCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    std::vector<std::unique_ptr<QSslSocket>> clients;
    clients.push_back(connectClient(listener, false));
    send(clients.back().get(), "GET");
    clients.push_back(connectClient(listener, false));
    send(clients.back().get(), "GET / HTTP/1.1\r\nHost: a\r\n");
    // A new limit starts after the handshake.
    clients.push_back(connectClient(listener, true));
    clients.push_back(connectClient(listener, true));
    send(clients.back().get(), "PUT");

    for (const auto& client : clients)
        EXPECT_TRUE(waitForClosed(client.get()));
    EXPECT_GE(elapsed.elapsed(), kLimitMillis - 60);
    EXPECT_TRUE(m_handed.isEmpty());
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
}

TEST_F(TcpListenerTest, FailedHandshakeClosesOnlyItsSocket)
{
    TcpListener* listener = makeListener();
    std::unique_ptr<QSslSocket> waiting = connectClient(listener, true);
    send(waiting.get(), "GET");

    LogCapture log;
    std::unique_ptr<QSslSocket> broken = connectClient(listener, false);
    // A ClientHello by its first bytes that the TLS library cannot parse.
    send(broken.get(), QByteArray("\x16\x03\x01\x00\x05\x01\x00\x00\x01\x00", 10));
    EXPECT_TRUE(waitForClosed(broken.get()));
    EXPECT_TRUE(waitFor([&] { return log.contains(QtDebugMsg, QStringLiteral("SSL-Handshake failed")); }));
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());

    EXPECT_EQ(waiting->state(), QAbstractSocket::ConnectedState);
    send(waiting.get(), " / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return !m_handed.isEmpty(); }));
    EXPECT_EQ(m_handed.first().kind, QStringLiteral("Http"));
}

TEST_F(TcpListenerTest, RefusesTlsWithoutCertificate)
{
    TcpListener* listener = makeListener(SslCertificateChain());
    LogCapture log;
    auto client = std::make_unique<QSslSocket>();
    client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener->serverPort());
    EXPECT_TRUE(waitForClosed(client.get()));
    EXPECT_FALSE(client->isEncrypted());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{"Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs"});
}

TEST_F(TcpListenerTest, LogsTheBoundPortOrTheListenFailure)
{
    LogCapture log;
    TcpListener* listener = makeListener();
    ASSERT_TRUE(listener->isListening());
    const quint16 port = listener->serverPort();
    EXPECT_NE(port, 0);
    EXPECT_EQ(listener->listeningHostPort(), HostPort(QStringLiteral("127.0.0.1"), port));
    EXPECT_EQ(log.messages(QtDebugMsg),
              (QStringList{"Preparing TcpListener, address: 127.0.0.1:0 ...",
                           QStringLiteral("TcpListener is waiting for incoming connections, address: 127.0.0.1:%1 ...")
                               .arg(port)}));

    struct Failure
    {
        QString host;
        quint16 port;
        QString error;
    };
    const QList<Failure> failures = {
        {QStringLiteral("127.0.0.1"), port, QStringLiteral("The bound address is already in use")},
        // A name would need a lookup, and a null address would bind every interface.
        {QStringLiteral("localhost"), 0, QStringLiteral("Not an IP address: localhost")},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.host.toStdString());
        log.clear();
        TcpListener failed(HostPort(failure.host, failure.port), TestCertificates::localhost(), nullptr);
        EXPECT_FALSE(failed.isListening());
        EXPECT_TRUE(failed.listeningHostPort().isNull());
        EXPECT_EQ(failed.listenErrorString(), failure.error);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{QStringLiteral("Error in TcpListener, address: %1:%2, error: %3")
                                  .arg(failure.host, QString::number(failure.port), failure.error)});
    }
}

// A real HTTP client, plain and over TLS, against a stand-in that answers every request with 501.
TEST_F(TcpListenerTest, CurlGetsAnAnswerOverPlainHttpAndTls)
{
    TcpListener* listener = makeListener();
    QObject::connect(listener, &TcpListener::newHttpConnection, [](QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
        SCOPED_TRACE(scheme.toStdString());
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sk"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                                            QStringLiteral("%1://127.0.0.1:%2/").arg(scheme).arg(listener->serverPort())});
        ASSERT_TRUE(curl.waitForStarted(5000));
        EXPECT_TRUE(waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(curl.readAllStandardOutput(), QByteArray("501"));
    }
}

// openssl s_client against an RSA certificate, where static-RSA suites could be chosen.
TEST_F(TcpListenerTest, TlsOffersOnlyEcdheAeadSuitesOnTls12)
{
    test_support::TempDir dir;
    const QString certificatePath = dir.filePath(QStringLiteral("rsa.crt"));
    const QString keyPath = dir.filePath(QStringLiteral("rsa.key"));
    QProcess generator;
    generator.start(QStringLiteral("openssl"),
                    {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                     QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-keyout"), keyPath,
                     QStringLiteral("-out"), certificatePath});
    ASSERT_TRUE(generator.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return generator.state() == QProcess::NotRunning; }, 30000));
    const SslCertificateChain rsa = SslCertificateFactory::createFromFile(certificatePath, keyPath, QByteArray(), nullptr);
    ASSERT_FALSE(rsa.isNull());
    TcpListener* listener = makeListener(rsa);

    struct Case
    {
        const char* name;
        QStringList options;
        // The suite the handshake ends with; empty when it must fail.
        const char* suite;
    };
    const QList<Case> cases = {
        {"static RSA with CBC", {"-tls1_2", "-cipher", "AES128-SHA"}, ""},
        {"static RSA with GCM", {"-tls1_2", "-cipher", "AES256-GCM-SHA384"}, ""},
        {"ECDHE with CBC and SHA-1", {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA"}, ""},
        {"ECDHE with CBC and SHA-384", {"-tls1_2", "-cipher", "ECDHE-RSA-AES256-SHA384"}, ""},
        {"DHE with GCM", {"-tls1_2", "-cipher", "DHE-RSA-AES128-GCM-SHA256"}, ""},
        {"TLS 1.1", {"-tls1_1", "-cipher", "ALL:@SECLEVEL=0"}, ""},
        {"ECDHE with AES-128-GCM", {"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"}, "ECDHE-RSA-AES128-GCM-SHA256"},
        {"ECDHE with AES-256-GCM", {"-tls1_2", "-cipher", "ECDHE-RSA-AES256-GCM-SHA384"}, "ECDHE-RSA-AES256-GCM-SHA384"},
        {"ECDHE with ChaCha20-Poly1305",
         {"-tls1_2", "-cipher", "ECDHE-RSA-CHACHA20-POLY1305"},
         "ECDHE-RSA-CHACHA20-POLY1305"},
        {"every TLS 1.2 suite of the client", {"-tls1_2", "-cipher", "ALL"}, "ECDHE-RSA-AES256-GCM-SHA384"},
        {"TLS 1.3", {"-tls1_3"}, "TLS_AES_256_GCM_SHA384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess client;
        client.start(QStringLiteral("openssl"),
                     QStringList{QStringLiteral("s_client"), QStringLiteral("-connect"),
                                 QStringLiteral("127.0.0.1:%1").arg(listener->serverPort())}
                         + c.options);
        ASSERT_TRUE(client.waitForStarted(5000));
        // Without input it ends after the handshake.
        client.closeWriteChannel();
        ASSERT_TRUE(waitFor([&] { return client.state() == QProcess::NotRunning; }, 15000));
        const QString output = QString::fromLatin1(client.readAllStandardOutput());
        const QString chosen = QStringLiteral("Cipher is %1").arg(QLatin1String(c.suite));
        if (*c.suite == '\0') {
            EXPECT_NE(client.exitCode(), 0) << output.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("Cipher is (NONE)"))) << output.toStdString();
        } else {
            EXPECT_EQ(client.exitCode(), 0) << output.toStdString();
            EXPECT_TRUE(output.contains(chosen)) << output.toStdString();
        }
    }
}

TEST(TcpListenerAcceptTest, ResumesAcceptingAfterRunningOutOfDescriptors)
{
    QProcess helper;
    helper.setProgram(QStringLiteral(ACCEPT_HELPER_PATH));
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start();
    ASSERT_TRUE(helper.waitForStarted(5000));
    QByteArray output;
    const auto readOutput = [&] {
        output += helper.readAllStandardOutput();
        return output;
    };
    ASSERT_TRUE(waitFor([&] { return readOutput().contains("port "); }, 15000)) << output.toStdString();
    const qsizetype at = output.indexOf("port ") + 5;
    const quint16 port = quint16(output.mid(at, output.indexOf('\n', at) - at).toUInt());
    ASSERT_NE(port, 0);

    const QByteArray acceptFailed = "2 Failed to accept an incoming connection";
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 40 && !readOutput().contains(acceptFailed); ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        waitFor([&] { return readOutput().contains(acceptFailed); }, 100);
    }
    ASSERT_TRUE(output.contains(acceptFailed)) << output.toStdString();

    held.clear();
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), port);
    client.write("POST / HTTP/1.1\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(waitFor(
        [&] {
            answer += client.readAll();
            return answer.contains("\r\n\r\n");
        },
        10000))
        << readOutput().toStdString();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 501 Not Implemented\r\n"));
    helper.kill();
    helper.waitForFinished(5000);
}
