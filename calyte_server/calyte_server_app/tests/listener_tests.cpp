/*
 * Starts the real server as a process and checks what its port shows from outside: the certificate
 * a TLS client gets, how a start ends when certificate files or addresses cannot be used, and how
 * plain HTTP, HTTPS and WebSocket requests are met. The tests draw on the handshake through
 * presentedChain(), on the exit status and output of the process, and on its database, which is
 * read only once the process has ended. Starts that should fail use run(), which waits for the
 * end; the others use start() and wait for the port.
 */
#include "FileUtil.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using test_support::ServerProcess;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// The server logs this line when it reuses the stored certificate, which tells a reused one from a
// new one.
const QString kSavedCertificateRead =
    QStringLiteral("The saved self-signed SSL certificate successfully read from local storage.");

// The chain a TLS client is shown on the port; empty when the handshake does not complete.
QList<QSslCertificate> presentedChain(quint16 port)
{
    // Verification is off, because the self-signed certificate would otherwise end the handshake
    // before its chain could be read.
    QSslSocket client;
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // A connection that is refused or dropped ends the wait early instead of using up the 15 s.
    // The wait therefore succeeds in both cases, and the second check tells them apart.
    if (!waitFor([&] { return client.isEncrypted() || client.state() == QAbstractSocket::UnconnectedState; }, 15000)
        || !client.isEncrypted())
        return {};
    return client.peerCertificateChain();
}

TEST(ListenerTest, SelfSignedCertificateIsMadeOnceAndPresentedAgainAfterARestart)
{
    // The same ServerProcess is started twice, so the second start finds the database of the
    // first.
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.start(server.defaultArgs()));
    quint16 port = server.waitForListeningPort(120000);
    ASSERT_NE(port, 0) << server.output().toStdString();
    const QList<QSslCertificate> first = presentedChain(port);
    ASSERT_EQ(first.size(), 1);
    // Rules out that the first certificate was already a stored one.
    EXPECT_FALSE(server.output().contains(kSavedCertificateRead));
    server_test::stop(server);

    const SelfSignedSslCertificateOptions stored = server_test::storedSelfSignedCertificate(server.databaseFilePath());
    ASSERT_FALSE(stored.isNull());
    // Compared as DER, since the database holds PEM text and the handshake gives a certificate
    // object; the encoded bytes are the same for the same certificate.
    EXPECT_EQ(QSslCertificate(stored.caCertificateInPem()).toDer(), first.first().toDer());

    ASSERT_TRUE(server.start(server.defaultArgs()));
    port = server.waitForListeningPort();
    ASSERT_NE(port, 0) << server.output().toStdString();
    // Exactly one line although the certificate was made earlier: the first start must not have
    // logged it, nor the second twice.
    EXPECT_EQ(server.outputCount(kSavedCertificateRead), 1);
    const QList<QSslCertificate> second = presentedChain(port);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().toDer(), first.first().toDer());
    server_test::stop(server);
    // The stored text is unchanged too, so the restart did not replace the certificate in the
    // database.
    EXPECT_EQ(server_test::storedSelfSignedCertificate(server.databaseFilePath()).caCertificateInPem(),
              stored.caCertificateInPem());
}

TEST(ListenerTest, CertificateFileWithAnIntermediatePresentsBoth)
{
    ServerProcess server(server_test::serverPath());
    const SslCertificateChain& localhost = TestCertificates::localhost();
    // The leaf comes first and the certificate of its issuer second. The lists are compared in
    // order, so the server has to present them as they stand in the file.
    const QList<QSslCertificate> files = {localhost.leafCertificate(), TestCertificates::caCertificate()};
    ASSERT_TRUE(server.start(server.defaultArgs() + server_test::writeCertificateFiles(server, files, localhost.privateKey())));
    const quint16 port = server.waitForListeningPort();
    ASSERT_NE(port, 0) << server.output().toStdString();
    EXPECT_EQ(presentedChain(port), files);
    server_test::stop(server);
    EXPECT_TRUE(server_test::storedSelfSignedCertificate(server.databaseFilePath()).isNull())
        << "no self-signed certificate is made while the files load";
}

// Certificate files the operator names and the server cannot use end the start: clients never
// see a certificate the operator did not choose.
TEST(ListenerTest, CertificateFilesThatCannotBeUsedEndTheStartWithTheFileAndTheReason)
{
    const SslCertificateChain& localhost = TestCertificates::localhost();
    // Shared by the two cases with an encrypted key. The check below makes sure the PEM really is
    // encrypted; with a plain key both cases would test nothing.
    const QByteArray encryptedKey = localhost.privateKey().toPem("s3cret");
    ASSERT_TRUE(encryptedKey.contains("ENCRYPTED"));
    struct Case
    {
        const char* name;
        // Writes the files and gives the arguments beyond defaultArgs().
        std::function<QStringList(ServerProcess&)> prepare;
        // The reason; %1 the certificate path, %2 the key path.
        QString reason;
    };
    // In the returned arguments the certificate path is at index 1 and the key path at index 3.
    // The cases and the expected reasons rely on these positions.
    const auto files = [&](ServerProcess& server) {
        return server_test::writeCertificateFiles(server, localhost.certificates(), localhost.privateKey());
    };
    // Each case but the one with another certificate's key starts from a matching pair of files
    // and then spoils one of them, so the reason logged can have only one cause.
    const QList<Case> cases = {
        {"missing certificate file",
         [&](ServerProcess& server) {
             // The lambdas check with EXPECT, as ASSERT cannot be used in a function that returns
             // a value.
             QStringList args = files(server);
             EXPECT_TRUE(QFile::remove(args.at(1)));
             return args;
         },
         "Cannot use the SSL certificate file \"%1\": No such file or directory"},
        {"missing key file",
         [&](ServerProcess& server) {
             QStringList args = files(server);
             EXPECT_TRUE(QFile::remove(args.at(3)));
             return args;
         },
         "Cannot use the SSL private key file \"%2\": No such file or directory"},
        {"certificate file that is a directory",
         [&](ServerProcess& server) {
             QStringList args = files(server);
             // The path exists and can be looked up, but it is a directory, which has a reason of
             // its own.
             EXPECT_TRUE(QFile::remove(args.at(1)) && QDir().mkdir(args.at(1)));
             return args;
         },
         "Cannot use the SSL certificate file \"%1\": it is a directory"},
        {"no certificate in the certificate file",
         [&](ServerProcess& server) {
             QStringList args = files(server);
             EXPECT_TRUE(FileUtil::writeAll(args.at(1), "not a certificate\n"));
             return args;
         },
         "Cannot use the SSL certificate file \"%1\": it holds no PEM certificate"},
        {"key of another certificate",
         [&](ServerProcess& server) {
             // Both files are sound by themselves; only the pair is wrong. The reason names the
             // key file first and the certificate second, hence %2 before %1.
             return server_test::writeCertificateFiles(server, localhost.certificates(),
                                                       TestCertificates::otherHost().privateKey());
         },
         "Cannot use the SSL private key file \"%2\": the key does not belong to the certificate in \"%1\""},
        {"encrypted key without its password",
         [&](ServerProcess& server) {
             QStringList args = files(server);
             // Overwrites the plain key of the same certificate, so only the missing password is
             // left to fail.
             EXPECT_TRUE(FileUtil::writeAll(args.at(3), encryptedKey));
             return args;
         },
         "Cannot use the SSL private key file \"%2\": the key is encrypted and no --ssl-private-key-password is given"},
        {"encrypted key with a wrong password",
         [&](ServerProcess& server) {
             QStringList args = files(server);
             EXPECT_TRUE(FileUtil::writeAll(args.at(3), encryptedKey));
             return args + QStringList{"--ssl-private-key-password", "wrong"};
         },
         "Cannot use the SSL private key file \"%2\": the key cannot be decrypted with the given "
         "--ssl-private-key-password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess server(server_test::serverPath());
        const QStringList args = c.prepare(server);
        // Returns once the process has ended; a server that kept running with unusable files would
        // fail here after 120 s.
        ASSERT_TRUE(server.run(server.defaultArgs() + args, 120000));
        const QString output = server.output();
        EXPECT_EQ(server.exitCode(), 1) << output.toStdString();
        EXPECT_FALSE(server.crashed());
        const QString reason = QString(c.reason).replace("%1", args.at(1)).replace("%2", args.at(3));
        // The reason is escaped because paths and options contain characters with a meaning in
        // patterns. [^\r]* keeps the match within one log line, and the closing \r\n demands that
        // nothing follows the reason.
        EXPECT_TRUE(QRegularExpression(" CRITICAL [^\r]* - " + QRegularExpression::escape(reason) + "\r\n")
                        .match(output)
                        .hasMatch())
            << output.toStdString();
        // The start has to end before the port opens, without falling back to a self-signed
        // certificate and before a database file exists.
        EXPECT_FALSE(output.contains("TcpListener is waiting for incoming connections"));
        EXPECT_FALSE(output.contains("self signed")) << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(server.databaseFilePath())) << "nothing is stored";
    }
}

// The same encrypted key with its password is used.
TEST(ListenerTest, EncryptedKeyWithItsPasswordIsUsed)
{
    ServerProcess server(server_test::serverPath());
    const SslCertificateChain& localhost = TestCertificates::localhost();
    const QStringList files = server_test::writeCertificateFiles(server, localhost.certificates(), localhost.privateKey());
    // Replaces the plain key just written, so the start succeeds only if the password is applied.
    ASSERT_TRUE(FileUtil::writeAll(files.at(3), localhost.privateKey().toPem("s3cret")));
    ASSERT_TRUE(server.start(server.defaultArgs() + files + QStringList{"--ssl-private-key-password", "s3cret"}));
    const quint16 port = server.waitForListeningPort(120000);
    ASSERT_NE(port, 0) << server.output().toStdString();
    // A handshake needs the private key, so a complete one shows that the key was decrypted and is
    // in use.
    EXPECT_EQ(presentedChain(port), localhost.certificates());
    server_test::stop(server);
}

// The end comes through the event loop: the self-signed certificate made before is kept.
TEST(ListenerTest, AddressThatCannotBeBoundEndsWithStatus255)
{
    // Holds a port the system picked until the end of the test, so the server cannot take it in
    // the meantime.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(occupant.serverPort());
    ServerProcess server(server_test::serverPath());
    ASSERT_TRUE(server.run({QStringLiteral("--listen"), address, QStringLiteral("--storage-dir"), server.storageDir()},
                           120000));
    // Status 255 belongs to a TCP address that cannot be bound. Unusable certificate files and a
    // UDP port that cannot be bound end with 1.
    EXPECT_EQ(server.exitCode(), 255) << server.output().toStdString();
    EXPECT_FALSE(server.crashed());
    EXPECT_TRUE(server.output().contains(QStringLiteral("Error in TcpListener, address: %1, error: ").arg(address)));
    EXPECT_FALSE(server.output().contains("TcpListener is waiting for incoming connections"));
    // Unlike a start with unusable certificate files, this one gets as far as the database, and
    // the certificate stored there remains for the next start.
    EXPECT_FALSE(server_test::storedSelfSignedCertificate(server.databaseFilePath()).isNull());
}

// The UDP relay binds the TCP port's number; when it cannot, the end comes through the event loop.
TEST(ListenerTest, UdpPortThatCannotBeBoundEndsWithStatus1)
{
    // The TCP port of the occupied UDP port's number must be free; when another process has it,
    // again with another UDP port.
    constexpr int Attempts = 5;
    // The loop has no condition of its own: it ends at the break after an attempt has been judged,
    // or when an ASSERT returns from the test.
    for (int attempt = 1;; ++attempt) {
        SCOPED_TRACE(attempt);
        // Declared inside the loop, so each attempt releases the old port and takes a new one.
        QUdpSocket occupant;
        // DontShareAddress keeps the server from binding the same port next to this socket, in
        // which case nothing would fail.
        ASSERT_TRUE(occupant.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(occupant.localPort());
        ServerProcess server(server_test::serverPath());
        ASSERT_TRUE(server.run({QStringLiteral("--listen"), address, QStringLiteral("--storage-dir"), server.storageDir()},
                               120000));
        // Status 255 with the TcpListener error means that the TCP port was taken, so the UDP bind
        // was not put to the test. On the fifth attempt the result is judged as it is, and such an
        // end then fails the check for status 1.
        if (attempt < Attempts && server.exitCode() == 255
            && server.output().contains(QStringLiteral("Error in TcpListener, address: %1, error: ").arg(address)))
            continue;
        EXPECT_EQ(server.exitCode(), 1) << server.output().toStdString();
        EXPECT_FALSE(server.crashed());
        // TCP is already listening when the UDP bind fails, so the output holds both lines.
        EXPECT_TRUE(server.output().contains(QStringLiteral("TcpListener is waiting for incoming connections, address: %1")
                                                 .arg(address)));
        EXPECT_TRUE(server.output().contains(QStringLiteral("Failed to bind UDP socket to: \"%1\"").arg(address)));
        break;
    }
}

// Plain HTTP is sent to HTTPS, the Web API answers over TLS; a WebSocket upgrade without the
// session cookie is accepted and closed with 1008.
TEST(ListenerTest, HttpMeetsTheWebApiAndWebSocketTheEventStream)
{
    ServerProcess server(server_test::serverPath());
    const SslCertificateChain& localhost = TestCertificates::localhost();
    ASSERT_TRUE(server.start(server.defaultArgs()
                             + server_test::writeCertificateFiles(server, localhost.certificates(), localhost.privateKey())));
    const quint16 port = server.waitForListeningPort();
    ASSERT_NE(port, 0) << server.output().toStdString();

    // These requests and the upgrades below all go to one port, which takes plain connections and
    // TLS alike.
    EXPECT_EQ(server_test::curlStatus(QStringLiteral("http://127.0.0.1:%1/").arg(port)), QByteArray("301"));
    EXPECT_EQ(server_test::curlStatus(QStringLiteral("https://127.0.0.1:%1/api/v1/x").arg(port)), QByteArray("400"));
    // The browser client from the compiled-in archive.
    EXPECT_EQ(server_test::curlStatus(QStringLiteral("https://127.0.0.1:%1/").arg(port)), QByteArray("200"));

    // Unlike the plain request above, a plain WebSocket upgrade is not redirected: both rounds
    // expect the same bytes.
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "TLS" : "plain");
        QSslSocket client;
        // The connection goes to an address, so the name to check the certificate against is given
        // separately. Verification stays on here, unlike in presentedChain().
        client.setPeerVerifyName(QStringLiteral("localhost"));
        if (encrypted)
            client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        else
            client.connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(waitFor([&] { return encrypted ? client.isEncrypted() : client.state() == QAbstractSocket::ConnectedState; }));
        client.write("GET /api/v1/events HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray answer;
        // The server is the one to close the connection, and that close ends the wait; a server
        // that kept it open would fail here.
        EXPECT_TRUE(waitFor([&] {
            answer += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState;
        }));
        // The last bytes can arrive together with the close, after the read in the loop, so what
        // is left is read once more.
        answer += client.readAll();
        // The upgrade itself succeeds and the refusal follows as a close frame. A browser's script
        // can read a close code, but not the HTTP status of a failed upgrade.
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 101 Switching Protocols\r\n")) << answer.constData();
        // The close frame: code 1008 and the reason.
        EXPECT_TRUE(answer.endsWith(QByteArray("\x88\x17\x03\xf0", 4) + "Authentication failed")) << answer.toHex().constData();
    }

    server_test::stop(server);
}

}  // namespace
