/*
 * Checks the server as a native client and the operating system see it: handshake and ping,
 * refusals, a clean stop, idle shutdown and the descriptor limit. Each test runs its own server
 * process and reads its log for lines that mark a change of state. The helpers open a connection
 * that accepts the server's certificate and collect the server id and certificate, which the
 * restart test compares between two runs and with the database. The database is read only while
 * the server is stopped.
 */
#include "CalyteTestClient.h"
#include "HandshakeResponse.h"
#include "LogoutRequest.h"
#include "NetworkMessageType.h"
#include "ServerErrorEvent.h"
#include "ServerTestSupport.h"
#include "TcpPingRequest.h"
#include "TcpPingResponse.h"
#include "TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::CalyteTestClient;
using test_support::ServerProcess;
using test_support::waitFor;

namespace {

const QStringList kCreateAdmin = {QStringLiteral("--create-admin"), QStringLiteral("--username"),
                                  QStringLiteral("admin"), QStringLiteral("--password"),
                                  QStringLiteral("Long-pass-phrase-7")};

// The server keeps a self-signed certificate, which the client takes as it comes.
std::unique_ptr<CalyteTestClient> connectTo(quint16 port)
{
    auto client = std::make_unique<CalyteTestClient>();
    client->socket()->setPeerVerifyMode(QSslSocket::VerifyNone);
    // GoogleTest's ASSERT macros need a function that returns void, so a failure here is only
    // recorded and the client is returned all the same.
    EXPECT_TRUE(client->connectToServer(port));
    return client;
}

// What identifies a server to its clients and has to stay the same over a restart. Both fields are
// empty when the handshake got no answer.
struct HandshakeSeen
{
    QByteArray serverId;
    QByteArray certificate;
};

// Handshake and TCP ping as a client does them first.
HandshakeSeen handshakeAndPing(quint16 port)
{
    const auto client = connectTo(port);
    const auto handshake = client->handshake(21).staticCast<HandshakeResponse>();
    EXPECT_NE(handshake, nullptr);
    // The EXPECT above does not end the function, so this return keeps the null pointer from being
    // used below.
    if (handshake == nullptr)
        return {};
    EXPECT_EQ(handshake->error().errorCode(), 0);
    EXPECT_EQ(handshake->minProtocolVersionSupportedByServer(), 21);
    EXPECT_EQ(handshake->maxProtocolVersionSupportedByServer(), 21);
    EXPECT_TRUE(handshake->redirectHostPort().isNull());
    EXPECT_EQ(handshake->serverId().size(), 16);
    EXPECT_TRUE(handshake->networkMessageTypesSupportedByServer().contains(0));
    EXPECT_TRUE(handshake->networkMessageTypesSupportedByServer().contains(32512));

    client->send(TcpPingRequest(7, 123456789, 0));
    const auto ping = client->waitFor<TcpPingResponse>();
    EXPECT_NE(ping, nullptr);
    if (ping != nullptr) {
        // The request id and the client's time must come back unchanged. The server's time is in
        // milliseconds; a value in seconds would be about a thousand times smaller and fail the
        // lower bound.
        EXPECT_EQ(ping->requestId(), 7);
        EXPECT_EQ(ping->clientTimestampUtcInMillis(), 123456789);
        EXPECT_GT(ping->serverTimestampUtcInMillis(), 1700000000000);
    }
    // The certificate is taken while the client still exists; leaving the function destroys it and
    // ends the connection.
    return {handshake->serverId(), client->socket()->peerCertificate().toDer()};
}

}  // namespace

TEST(NativeClientTest, HandshakeAndPingEndToEndAndTheSameServerAfterARestart)
{
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(server.defaultArgs() + kCreateAdmin));
    quint16 port = server.waitForListeningPort(120000);
    ASSERT_NE(port, 0) << server.output().toStdString();

    const HandshakeSeen first = handshakeAndPing(port);
    // Two failed handshakes would give equal, empty ids, so the size is asserted before anything
    // is compared with them.
    ASSERT_EQ(first.serverId.size(), 16);

    // A request of a logged-in user is refused before a login, and a mismatching version is
    // told. The client stays connected through the stop.
    const auto client = connectTo(port);
    {
        // The request is kept in a variable because the refusal quotes its text, and the expected
        // string is built from the same object.
        const LogoutRequest logout(3);
        client->send(logout);
        const auto refused = client->waitFor<ServerErrorEvent>();
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->explanation(),
                  QStringLiteral("You need to login first to perform this action: ") + logout.toString());
        const auto mismatch = client->handshake(20).staticCast<HandshakeResponse>();
        ASSERT_NE(mismatch, nullptr);
        EXPECT_EQ(mismatch->error().errorText(),
                  QStringLiteral("Unsupported protocol version provided by client: 20; while server expects protocol "
                                 "version from 21 to 21"));
        EXPECT_EQ(mismatch->serverId(), first.serverId);
    }

    server_test::stop(server);
    const QString output = server.output();
    const qsizetype stopping = output.indexOf(QStringLiteral("Stopping on signal SIGTERM"));
    ASSERT_GE(stopping, 0) << output.toStdString();
    // The search begins at the stop line, so a connection that ended earlier cannot satisfy it. A
    // missing line gives -1, which also fails the comparison.
    EXPECT_GT(output.indexOf(QStringLiteral("Destroyed; Peer: 127.0.0.1, Uptime: "), stopping), stopping)
        << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(server.databaseFilePath() + QStringLiteral(".lock")));
    const std::optional<User> admin = server_test::storedUser(server.databaseFilePath(), QStringLiteral("admin"));
    ASSERT_TRUE(admin.has_value());
    EXPECT_TRUE(admin->isAdmin());
    const SelfSignedSslCertificateOptions certificate =
        server_test::storedSelfSignedCertificate(server.databaseFilePath());
    ASSERT_FALSE(certificate.isNull());
    // The stored certificate is PEM text and the one seen by the client is DER, so the stored one
    // is parsed and converted before the two are compared.
    EXPECT_EQ(QSslCertificate(certificate.caCertificateInPem()).toDer(), first.certificate);
    EXPECT_EQ(server_test::storedServerPropertyData(server.databaseFilePath(), 11), first.serverId);

    // This start has no account options. The port is read again, since the new process may listen
    // on another one.
    ASSERT_TRUE(server.start(server.defaultArgs()));
    port = server.waitForListeningPort();
    ASSERT_NE(port, 0) << server.output().toStdString();
    const HandshakeSeen second = handshakeAndPing(port);
    EXPECT_EQ(second.serverId, first.serverId);
    EXPECT_EQ(second.certificate, first.certificate);
    server_test::stop(server);
}

TEST(NativeClientTest, IdleHostedServerQuitsUnlessANativeClientIsConnected)
{
    // Long enough for a loaded machine to connect before it runs out: each client below must come
    // within it.
    constexpr int IdleSeconds = 8;
    // 4 * 8 * 1000 gives 32000 ms, four times the idle period, so a slow machine can still finish
    // within the wait.
    constexpr int IdleMarginMs = 4 * IdleSeconds * 1000;
    const QString armed = QStringLiteral("Idle timeout is set to %1 seconds.").arg(IdleSeconds);
    const QString cancelled = QStringLiteral("Idle timeout canceled by incoming connection.");
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(server.defaultArgs()
                             + QStringList{QStringLiteral("--cloud"), QStringLiteral("--control-server"),
                                           QStringLiteral("127.0.0.1:1"), QStringLiteral("--idle-timeout-in-sec"),
                                           QString::number(IdleSeconds)}));
    const quint16 port = server.waitForListeningPort(120000);
    ASSERT_NE(port, 0) << server.output().toStdString();

    {
        // The inner block sets the client's lifetime. While it is connected the timeout has been
        // armed once and cancelled once; its destruction at the closing brace must arm it a second
        // time.
        const auto client = connectTo(port);
        ASSERT_NE(client->handshake(21), nullptr);
        ASSERT_TRUE(server.waitForOutput(cancelled)) << server.output().toStdString();
        EXPECT_EQ(server.outputCount(armed), 1);
    }
    ASSERT_TRUE(waitFor([&] { return server.outputCount(armed) == 2; }, IdleMarginMs)) << server.output().toStdString();

    // A browser's request does not count as a client.
    QTcpSocket http;
    http.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waitFor([&] { return http.state() == QAbstractSocket::ConnectedState; }));
    http.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    // Either an answer or a closed connection will do; what matters is that the server has dealt
    // with the request.
    EXPECT_TRUE(waitFor([&] { return http.bytesAvailable() > 0 || http.state() == QAbstractSocket::UnconnectedState; }));

    ASSERT_TRUE(server.waitForFinished(IdleMarginMs)) << server.output().toStdString();
    EXPECT_FALSE(server.crashed());
    EXPECT_EQ(server.exitCode(), 0) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains(QStringLiteral("Quit by idle timeout")));
    // Still one cancellation, the native client's, so the HTTP connection did not stop the
    // countdown.
    EXPECT_EQ(server.outputCount(cancelled), 1);
}

TEST(NativeClientTest, SoftDescriptorLimitIsRaisedToTheHardOne)
{
    // util-linux's prlimit execs the server under the limits, in its own process.
    ServerProcess server(QStringLiteral("/usr/bin/prlimit"));
    // The option gives the soft limit, then the hard one: 512 and 4096. The server may raise its
    // soft limit up to the hard one without special rights.
    ASSERT_TRUE(server.start(QStringList{QStringLiteral("--nofile=512:4096"), server_test::serverPath()}
                             + server.defaultArgs()));
    ASSERT_NE(server.waitForListeningPort(120000), 0) << server.output().toStdString();
    EXPECT_TRUE(server.output().contains(QStringLiteral("Open file limit raised from 512 to 4096")))
        << server.output().toStdString();
    // An exec keeps the process id, so the pid of the prlimit process started here is now the
    // server's.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(server.pid()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    // value(0) gives an empty string when no line matches, so a missing entry fails the comparison
    // below instead of reading past the list.
    const QString openFiles = QString::fromUtf8(limits.readAll()).split(QLatin1Char('\n')).filter(
        QStringLiteral("Max open files")).value(0);
    // The kernel pads the columns with spaces, which simplified() reduces to one each. The first
    // 4096 is the soft limit, raised from 512, and the second the hard limit.
    EXPECT_EQ(openFiles.simplified(), QStringLiteral("Max open files 4096 4096 files"));
    server_test::stop(server);
}
