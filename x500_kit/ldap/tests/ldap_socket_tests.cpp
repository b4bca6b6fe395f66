/*
 * Runs the LDAP client and its socket against loopback peers: a port that refuses, a listener that
 * stays mute, a slapd with TLS, and a server that sends hand-written bytes. A test usually starts
 * its peer, opens a log capture, calls connect, and then runs the event loop until the client's
 * state changes. The final state and the captured log lines are then compared, often word for
 * word, so a changed message text breaks tests here. The capture has to exist before connect, or
 * early messages are missed.
 */
#include "LDAPClientImpl.h"
#include "LDAPSocket.h"
#include "LdapClient.h"
#include "LogCapture.h"
#include "ReservedPort.h"
#include "SlapdTestServer.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace ldap_impl;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::SlapdTestServer;
using test_support::TempDir;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// WatchdogMs is the service timeout given to most sockets here; WaitMs only limits how long a test
// waits. At 400 against 10000 ms, a watchdog that fires is seen long before waitFor gives up.
constexpr int WatchdogMs = 400;
constexpr int WaitMs = 10000;

// Held for the whole test process, so that no other socket takes it meanwhile.
quint16 refusingPort()
{
    // Built on the first call; later calls return the same port.
    static const test_support::ReservedPort reserved;
    return reserved.port();
}

// A slapd whose ldaps:// listener shows the chain's leaf certificate.
class TlsSlapd
{
public:
    explicit TlsSlapd(const SslCertificateChain& chain)
    {
        // PEM blocks can simply be appended to each other, so the whole chain fits into one file.
        QByteArray certificates;
        for (const QSslCertificate& certificate : chain.certificates())
            certificates += certificate.toPem();
        SlapdTestServer::Options options;
        options.certificatePath = write(QStringLiteral("cert.pem"), certificates);
        options.privateKeyPath = write(QStringLiteral("key.pem"), chain.privateKey().toPem());
        m_server = std::make_unique<SlapdTestServer>(options);
        m_isStarted = m_server->start(&m_error);
    }

    bool isStarted() const { return m_isStarted; }
    std::string error() const { return m_error.toStdString(); }
    SlapdTestServer* server() const { return m_server.get(); }

private:
    // Returns the path even when writing fails; the failure is only noted in m_error. The QFile
    // destructor closes the file on return, so the contents are flushed before slapd is started.
    QString write(const QString& name, const QByteArray& contents)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            m_error = QStringLiteral("cannot write ") + name;
        return file.fileName();
    }

    // Declared before m_server, so it is destroyed after it: the certificate and key files outlast
    // the server that was given their paths.
    TempDir m_dir;
    std::unique_ptr<SlapdTestServer> m_server;
    bool m_isStarted = false;
    QString m_error;
};

// The timeout is set before the caller can connect, so it covers the connection attempt too. The
// client has no parent; the returned pointer is its only owner.
std::unique_ptr<LDAPClientImpl> clientWithWatchdog(int milliseconds)
{
    auto client = std::make_unique<LDAPClientImpl>(nullptr);
    client->setSocketServiceTimeout(milliseconds);
    return client;
}

QString peer(quint16 port)
{
    return QStringLiteral(", connection: 127.0.0.1:") + QString::number(port);
}

TEST(LdapSocket, ARefusedPortErrorsAtOnceAndTheWatchdogNeverFires)
{
    const quint16 port = refusingPort();
    LogCapture log;
    LDAPSocket socket(nullptr);
    socket.setServiceTimeout(WatchdogMs);
    int errors = 0;
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, [&](QAbstractSocket::SocketError error) {
        ++errors;
        EXPECT_EQ(error, QAbstractSocket::ConnectionRefusedError);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    socket.connectToHost(SlapdTestServer::host(), port);
    ASSERT_TRUE(waitFor([&] { return errors > 0; }, WaitMs));
    // An error in less than 400 ms must come from the refusal, as the watchdog could not have
    // fired yet.
    EXPECT_LT(elapsed.elapsed(), WatchdogMs);
    // Keeps the event loop running for 800 ms, so a timer left active would fire and raise a
    // second error.
    processEventsFor(2 * WatchdogMs);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Error ") + socket.errorString() + peer(port)});
    EXPECT_FALSE(log.contains(QStringLiteral("timed out")));

    // The client ends in SocketError, which is final.
    std::unique_ptr<LDAPClientImpl> client = clientWithWatchdog(WatchdogMs);
    int changes = 0;
    QObject::connect(client.get(), &LdapClient::stateChanged, [&] { ++changes; });
    client->connect(SlapdTestServer::host(), port, false);
    ASSERT_TRUE(waitFor([&] { return client->state() == LdapClient::SocketError; }, WaitMs));
    // A second connect on the failed client must not change its state again, which is why changes
    // stays at 1 below.
    client->connect(SlapdTestServer::host(), port, false);
    processEventsFor(2 * WatchdogMs);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(client->state(), LdapClient::SocketError);
}

// The system completes the TCP connection for the listening server, but nothing ever answers the
// TLS handshake, so only the watchdog can end the wait. The lower time bound works out as 400 * 95
// / 100 = 380 ms.
TEST(LdapSocket, ASilentPeerInTheTlsHandshakeTimesOut)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const quint16 port = silent.serverPort();
    LogCapture log;
    std::unique_ptr<LDAPClientImpl> client = clientWithWatchdog(WatchdogMs);
    QElapsedTimer elapsed;
    elapsed.start();
    client->connect(SlapdTestServer::host(), port, true);
    // Waits for any state other than Unconnected, so that a wrong outcome fails on the next line
    // at once and not after the full wait.
    ASSERT_TRUE(waitFor([&] { return client->state() != LdapClient::Unconnected; }, WaitMs));
    EXPECT_EQ(client->state(), LdapClient::SocketError);
    // The timer is coarse: within 5 % of its interval.
    EXPECT_GE(elapsed.elapsed(), WatchdogMs * 95 / 100);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Error The socket operation timed out.") + peer(port)});
    // Shows that TCP was already up, so the timeout fell in the handshake and not in the connect.
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Connected to: 127.0.0.1:") + QString::number(port)));
}

TEST(LdapSocket, LdapsWithATrustedCertificateIsEncrypted)
{
    TlsSlapd slapd(TestCertificates::localhost());
    ASSERT_TRUE(slapd.isStarted()) << slapd.error();
    const quint16 port = slapd.server()->ldapsPort();
    LogCapture log;
    // The timeout is 1200 ms, while the idle phase at the end lasts 1600 ms: a watchdog still
    // running then would turn Bound into an error.
    std::unique_ptr<LDAPClientImpl> client = clientWithWatchdog(WatchdogMs * 3);
    client->connect(SlapdTestServer::host(), port, true);
    ASSERT_TRUE(waitFor([&] { return client->state() != LdapClient::Unconnected; }, WaitMs));
    // An ASSERT, because the bind below makes sense only on a connected client.
    ASSERT_EQ(client->state(), LdapClient::Connected);
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Connected to: 127.0.0.1:") + QString::number(port)));
    EXPECT_TRUE(log.contains(QtInfoMsg, QStringLiteral("Encrypted connection: 127.0.0.1:") + QString::number(port)));
    client->bind(SlapdTestServer::rootDn(), slapd.server()->rootPassword());
    ASSERT_TRUE(waitFor([&] { return client->state() != LdapClient::Connected; }, WaitMs));
    EXPECT_EQ(client->state(), LdapClient::Bound);
    // The watchdog was stopped by the handshake.
    processEventsFor(WatchdogMs * 4);
    EXPECT_EQ(client->state(), LdapClient::Bound);
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
}

TEST(LdapSocket, LdapsWithACertificateThatDoesNotVerifyFails)
{
    // Each case gets its own slapd and log capture inside the loop, so the message counts start
    // from zero.
    const struct
    {
        const char* name;
        SslCertificateChain chain;
    } cases[] = {
        {"untrusted", TestCertificates::untrusted()},
        {"other host", TestCertificates::otherHost()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlsSlapd slapd(c.chain);
        ASSERT_TRUE(slapd.isStarted()) << slapd.error();
        const quint16 port = slapd.server()->ldapsPort();
        LogCapture log;
        // Uses the default timeout in place of the short one, so that the failure comes from the
        // certificate and not from a slow handshake.
        std::unique_ptr<LDAPClientImpl> client = clientWithWatchdog(LDAPSocket::DefaultServiceTimeoutMs);
        client->connect(SlapdTestServer::host(), port, true);
        // The socket is a child of the client and already exists when connect returns. The signal
        // is hooked up before the event loop runs again, so an encrypted signal could not be
        // missed.
        LDAPSocket* socket = client->findChildren<LDAPSocket*>().last();
        bool isEncrypted = false;
        QObject::connect(socket, &QSslSocket::encrypted, [&] { isEncrypted = true; });
        ASSERT_TRUE(waitFor([&] { return client->state() != LdapClient::Unconnected; }, WaitMs));
        EXPECT_EQ(client->state(), LdapClient::SocketError);
        EXPECT_FALSE(isEncrypted);
        const QStringList warnings = log.messages(QtWarningMsg);
        ASSERT_EQ(warnings.size(), 1);
        // Only the start and end are compared, since the error text in between comes from Qt and
        // the TLS library.
        EXPECT_TRUE(warnings.at(0).startsWith(QStringLiteral("TLS errors: {QSslError[error="))) << warnings.at(0).toStdString();
        EXPECT_TRUE(warnings.at(0).endsWith(QStringLiteral("]}") + peer(port))) << warnings.at(0).toStdString();
        const QStringList criticals = log.messages(QtCriticalMsg);
        ASSERT_EQ(criticals.size(), 1);
        EXPECT_TRUE(criticals.at(0).startsWith(QStringLiteral("Error "))) << criticals.at(0).toStdString();
        EXPECT_TRUE(criticals.at(0).endsWith(peer(port))) << criticals.at(0).toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Encrypted connection: ")));
        // Closed by the client.
        EXPECT_TRUE(waitFor([&] { return client->findChildren<LDAPSocket*>().isEmpty(); }, WaitMs));
    }
}

TEST(LdapSocket, AnEnvelopeThatCanNeverBeReadEndsTheConnection)
{
    // An indefinite length, which LDAP forbids, after the server's answer would have begun.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    // The bytes go out as soon as the client connects, without waiting for a request. In the data,
    // 30 opens the envelope and 80 is the length octet that the first expected message names. In
    // this test, peer is the server and hides the helper function of that name.
    QObject::connect(&peer, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = peer.nextPendingConnection();
        socket->write(QByteArray::fromHex("3080020101"));
    });
    LogCapture log;
    LDAPClientImpl client(nullptr);
    client.connect(SlapdTestServer::host(), peer.serverPort(), false);
    ASSERT_TRUE(waitFor([&] { return client.state() == LdapClient::SocketError; }, WaitMs));
    // Both messages must appear in this order: first the reason, then the closing. The extra
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("Unreadable LDAPMessage envelope: length octets 80"),
                           QStringLiteral("LDAP protocol error: an envelope that cannot be read, connection closed")}));
}

TEST(LdapSocket, WarnsOfUnusualPortAndTlsPairs)
{
    // No event loop runs between the connects and the check, so the warnings must be logged inside
    // connect itself. Whether anything listens on these ports does not matter.
    LogCapture log;
    LDAPClientImpl tls389(nullptr);
    tls389.connect(QStringLiteral("127.0.0.1"), 389, true);
    LDAPClientImpl plain636(nullptr);
    plain636.connect(QStringLiteral("127.0.0.1"), 636, false);
    EXPECT_EQ(log.messages(QtWarningMsg),
              (QStringList{QStringLiteral("You set LDAP port 389 AND using SSL, double check that you NEED SSL for this port."),
                           QStringLiteral("You set LDAP port 636 AND NOT using SSL, double check that you DON'T NEED SSL "
                                          "for this port.")}));
}

}  // namespace
