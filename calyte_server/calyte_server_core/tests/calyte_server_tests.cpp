#include "CalyteServer.h"
#include "EngineTestSupport.h"
#include "FileUtil.h"
#include "LogCapture.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPropertyEngine.h"
#include "SslCertificateManager.h"
#include "SslCertificateWatcher.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QPointer>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

using test_support::LogCapture;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

constexpr long kDay = 24 * 3600;

class CalyteServerTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_certificatePath = directory() + QStringLiteral("/server.crt");
        m_keyPath = directory() + QStringLiteral("/server.key");
    }

    void TearDown() override
    {
        m_server.reset();
        EngineTest::TearDown();
    }

    void writeFiles(const SslCertificateChain& chain)
    {
        ASSERT_TRUE(FileUtil::writeAll(m_certificatePath, chain.leafCertificate().toPem()));
        ASSERT_TRUE(FileUtil::writeAll(m_keyPath, chain.privateKey().toPem()));
    }

    void createServer(const HostPort& listen, const SslArgs& sslArgs)
    {
        m_server = std::make_unique<CalyteServer>(
            CalyteServerConfig(listen, sslArgs, false, directory() + QStringLiteral("/attachments"), 1800, 604800),
            engine(), nullptr);
    }

    SslArgs files() const { return SslArgs(m_certificatePath, m_keyPath, QString()); }

    // The leaf a new TLS client is shown on the port; null when the handshake does not complete.
    static QSslCertificate presentedLeaf(quint16 port)
    {
        QSslSocket client;
        client.setPeerVerifyMode(QSslSocket::VerifyNone);
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        waitFor([&] { return client.isEncrypted() || client.state() == QAbstractSocket::UnconnectedState; });
        return client.peerCertificate();
    }

    QString m_certificatePath;
    QString m_keyPath;
    std::unique_ptr<CalyteServer> m_server;
};

// An HTTP connection over TLS handed on by the server: the client's and the server's ends.
struct HandedConnection
{
    std::unique_ptr<QSslSocket> client;
    QPointer<QTcpSocket> serverSide;

    bool exchangeBothWays()
    {
        serverSide->write("to client");
        client->write("to server");
        QByteArray atClient;
        QByteArray atServer;
        return waitFor([&] {
            atClient += client->readAll();
            atServer += serverSide->readAll();
            return atClient == "to client" && atServer.endsWith("to server");
        });
    }
};

TEST_F(CalyteServerTest, CertificateChangesReplaceTheListenerOnItsPortAndKeepConnections)
{
    // Far from its end, so that it is not renewed.
    const SslCertificateChain fallback = TestCertificates::localhostValidBetween(-kDay, 365 * kDay);
    engine()->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
        SelfSignedSslCertificateOptions(fallback.leafCertificate().toPem(), fallback.privateKey().toPem()));
    const SslCertificateChain& first = TestCertificates::localhost();
    writeFiles(first);
    createServer(HostPort(QStringLiteral("127.0.0.1"), 0), files());
    // Before the first poll: a poll already scheduled keeps its time, and it re-arms with the
    // interval in force then (an hour by default).
    m_server->sslCertificateManager()->watcher()->setCheckIntervalInMillis(100);
    EXPECT_TRUE(m_server->currentlyListeningHostPort().isNull());
    m_server->restartTcpUdpListeners();
    const HostPort listening = m_server->currentlyListeningHostPort();
    ASSERT_FALSE(listening.isNull());
    ASSERT_NE(listening.port(), 0);
    EXPECT_EQ(presentedLeaf(listening.port()), first.leafCertificate());

    HandedConnection established;
    QObject::connect(m_server.get(), &CalyteServer::newHttpConnection,
                     [&](QTcpSocket* socket) { established.serverSide = socket; });
    established.client = std::make_unique<QSslSocket>();
    established.client->setPeerVerifyName(QStringLiteral("localhost"));
    established.client->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listening.port());
    established.client->write("POST / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return !established.serverSide.isNull(); }));

    int restarts = 0;
    QObject::connect(m_server->sslCertificateManager(), &SslCertificateManager::changed, [&] { ++restarts; });

    // Replaced: both files change; each reload that loads them restarts the listener (one that
    // came between the two writes finds a key of another certificate and keeps the first).
    const SslCertificateChain second = TestCertificates::localhostValidBetween(-kDay, 365 * kDay);
    writeFiles(second);
    ASSERT_TRUE(waitFor([&] {
        return restarts >= 1
               && m_server->sslCertificateManager()->sslCertificateChain().leafCertificate() == second.leafCertificate();
    }, 10000));
    EXPECT_EQ(m_server->currentlyListeningHostPort().toHostPortString(), listening.toHostPortString());
    EXPECT_EQ(presentedLeaf(listening.port()), second.leafCertificate());
    EXPECT_TRUE(established.exchangeBothWays());

    // The key deleted: the certificate in use stays, on the same port.
    LogCapture log;
    ASSERT_TRUE(QFile::remove(m_keyPath));
    ASSERT_TRUE(waitFor([&] {
        return log.contains(QtCriticalMsg,
                            QStringLiteral("Cannot load SSL Certificate from files; keeping the SSL Certificate in use."));
    }, 10000));
    EXPECT_EQ(m_server->currentlyListeningHostPort().toHostPortString(), listening.toHostPortString());
    EXPECT_EQ(presentedLeaf(listening.port()), second.leafCertificate());
    EXPECT_TRUE(established.exchangeBothWays());
    EXPECT_EQ(established.client->peerCertificate(), first.leafCertificate());
    delete established.serverSide.data();
}

// The kept self-signed certificate comes within 30 days of its end while the server runs: a new
// one is made and stored, and the listener moves to it on its port.
TEST_F(CalyteServerTest, RenewedSelfSignedCertificateMovesTheListenerOnItsPort)
{
    const SslCertificateChain kept = TestCertificates::localhostValidBetween(-kDay, 31 * kDay);
    engine()->serverPropertyEngine()->setSelfSignedSslCertificateOptions(
        SelfSignedSslCertificateOptions(kept.leafCertificate().toPem(), kept.privateKey().toPem()));
    createServer(HostPort(QStringLiteral("127.0.0.1"), 0), SslArgs());
    m_server->restartTcpUdpListeners();
    const HostPort listening = m_server->currentlyListeningHostPort();
    ASSERT_FALSE(listening.isNull());
    EXPECT_EQ(presentedLeaf(listening.port()), kept.leafCertificate());

    int restarts = 0;
    QObject::connect(m_server->sslCertificateManager(), &SslCertificateManager::changed, [&] { ++restarts; });
    LogCapture log;
    // Two days later the kept one ends within the renewal window.
    m_server->sslCertificateManager()->setClock([] { return QDateTime::currentDateTimeUtc().addSecs(2 * kDay); });
    m_server->sslCertificateManager()->setRenewalCheckIntervalInMillis(200);
    // An RSA key of the size the first start makes.
    ASSERT_TRUE(waitFor([&] { return restarts == 1; }, 120000));
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("The self-signed SSL certificate expires on ")));
    EXPECT_EQ(m_server->currentlyListeningHostPort().toHostPortString(), listening.toHostPortString());
    const QByteArray stored = engine()->serverPropertyEngine()->selfSignedSslCertificateOptions().caCertificateInPem();
    EXPECT_NE(stored, kept.leafCertificate().toPem());
    const QSslCertificate presented = presentedLeaf(listening.port());
    EXPECT_EQ(presented.toPem(), stored);
    EXPECT_GT(presented.expiryDate(), QDateTime::currentDateTimeUtc().addDays(1000));
}

TEST_F(CalyteServerTest, AddressThatCannotBeBoundAsksForStatus255)
{
    writeFiles(TestCertificates::localhost());
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost));
    createServer(HostPort(QStringLiteral("127.0.0.1"), occupant.serverPort()), files());
    QList<int> exitCodes;
    QObject::connect(m_server.get(), &CalyteServer::exitRequested, [&](int code) { exitCodes.append(code); });
    LogCapture log;
    m_server->restartTcpUdpListeners();
    EXPECT_EQ(exitCodes, QList<int>{255});
    EXPECT_TRUE(m_server->currentlyListeningHostPort().isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
}

}  // namespace
