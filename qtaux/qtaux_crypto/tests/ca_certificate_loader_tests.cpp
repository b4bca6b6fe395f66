/*
 * Tests the loading of extra CA certificates, from the removal of duplicates up to a real TLS
 * handshake. A fixture makes two CAs for the tests that need known certificates; the loader is
 * judged by the lists it returns, the log lines it writes and the default SSL configuration it
 * changes. That configuration is shared by the whole process, so the tests that replace it save
 * the original and put it back. The handshake test runs an openssl server as a child process and
 * connects to it with Qt's socket.
 */
#include "CaCertificateLoader.h"

#include "CryptoTestPki.h"
#include "LogCapture.h"
#include "OrderedSet.h"
#include "Resources.h"
#include "TestUtil.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <gtest/gtest.h>

using test_support::LogCapture;
using test_support::TempDir;

namespace {

QString logText(const LogCapture& log)
{
    return log.messages().join(QLatin1Char('\n'));
}

// Each test gets a directory and two CAs of its own. The assertions in SetUp() keep a test body
// from running with a null certificate.
class CaCertificatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_pki.makeCa(QStringLiteral("ca1"))) << m_pki.lastError().toStdString();
        ASSERT_TRUE(m_pki.makeCa(QStringLiteral("ca2"))) << m_pki.lastError().toStdString();
        m_ca1 = QSslCertificate(m_pki.read(QStringLiteral("ca1.pem")), QSsl::Pem);
        m_ca2 = QSslCertificate(m_pki.read(QStringLiteral("ca2.pem")), QSsl::Pem);
        ASSERT_FALSE(m_ca1.isNull());
        ASSERT_FALSE(m_ca2.isNull());
    }

    // Declared before m_pki, whose initialiser reads its path.
    TempDir m_dir;
    CryptoTestPki m_pki{m_dir.path()};
    QSslCertificate m_ca1;
    QSslCertificate m_ca2;
};

}  // namespace

TEST(OrderedSet, KeepsFirstOccurrenceOrder)
{
    QList<int> list{3, 1, 3, 2, 1, 4, 3};
    OrderedSet<int>::removeDuplicates(&list);
    EXPECT_EQ(list, (QList<int>{3, 1, 2, 4}));

    OrderedSet<int> set = OrderedSet<int>::fromList({5, 5, 6});
    EXPECT_EQ(set.items(), (QList<int>{5, 6}));
    EXPECT_FALSE(set.insert(6));
    EXPECT_TRUE(set.insert(7));
    EXPECT_EQ(set.items(), (QList<int>{5, 6, 7}));
}

TEST_F(CaCertificatesTest, DuplicateCertificatesKeepTheirFirstPosition)
{
    // Equal by content, not by object.
    const QSslCertificate ca1Copy(m_ca1.toDer(), QSsl::Der);
    QList<QSslCertificate> list{m_ca2, m_ca1, ca1Copy, m_ca2};
    OrderedSet<QSslCertificate>::removeDuplicates(&list);
    EXPECT_EQ(list, (QList<QSslCertificate>{m_ca2, m_ca1}));
}

TEST_F(CaCertificatesTest, BundleFilesInPemAndDerAndTheirFailures)
{
    // Text outside the PEM markers has to be skipped, and both certificates taken in file order.
    const QByteArray pemBundle = "comment line\n" + m_ca1.toPem() + "\n" + m_ca2.toPem();
    ASSERT_TRUE(m_pki.write(QStringLiteral("bundle.pem"), pemBundle));
    ASSERT_TRUE(m_pki.write(QStringLiteral("ca1.der"), m_ca1.toDer()));
    ASSERT_TRUE(m_pki.write(QStringLiteral("empty.pem"), QByteArray()));
    ASSERT_TRUE(m_pki.write(QStringLiteral("garbage.pem"), "-----BEGIN CERTIFICATE-----\nnot base64\n"));

    struct Case
    {
        QString file;
        QList<QSslCertificate> expected;
        QtMsgType logType;
        QString logText;
    };
    // The log level tells the causes apart: a warning when the file cannot be read, a critical
    // line when it was read but gave no certificate.
    const Case cases[] = {
        {QStringLiteral("bundle.pem"), {m_ca1, m_ca2}, QtDebugMsg,
         QStringLiteral("2 ca-certificates created from bundle bundle file: \"%1\"")},
        {QStringLiteral("ca1.der"), {m_ca1}, QtDebugMsg,
         QStringLiteral("1 ca-certificates created from bundle bundle file: \"%1\"")},
        {QStringLiteral("empty.pem"), {}, QtCriticalMsg, QStringLiteral("No ca-certificates created from bundle file: \"%1\"")},
        {QStringLiteral("garbage.pem"), {}, QtCriticalMsg,
         QStringLiteral("No ca-certificates created from bundle file: \"%1\"")},
        {QStringLiteral("missing.pem"), {}, QtWarningMsg, QStringLiteral("Cannot read file: \"%1\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = m_pki.path(c.file);
        LogCapture log;
        EXPECT_EQ(CaCertificateLoader::createCaCertificatesFromBundleFile(path), c.expected);
        // One logged line must equal this text in full, with %1 replaced by the path; other lines
        // may be present.
        EXPECT_TRUE(log.messages(c.logType).contains(c.logText.arg(path))) << logText(log).toStdString();
    }
}

TEST(CaCertificateLoader, AppResourcesHoldTheBuildMachineBundle)
{
    if (!CALYTE_CA_RESOURCE_BUILT) {
        // Built without a CA bundle: the loader says so and carries on.
        LogCapture log;
        EXPECT_TRUE(CaCertificateLoader::createCaCertificatesFromAppResources().isEmpty());
        EXPECT_TRUE(log.messages(QtCriticalMsg)
                        .contains(QStringLiteral(
                            "No ca-certificates created from app resources. SSL connections may not work properly.")))
            << logText(log).toStdString();
        return;
    }
    const QList<QSslCertificate> fromFile =
        CaCertificateLoader::createCaCertificatesFromBundleFile(QStringLiteral(CALYTE_CA_BUNDLE_PATH));
    // Without this, two empty lists would compare equal below and the test would prove nothing.
    ASSERT_GT(fromFile.size(), 10);

    // Capture begins after the bundle file was loaded, because the last check demands that the
    // line about the resources is the sole one.
    LogCapture log;
    const QList<QSslCertificate> fromResources = CaCertificateLoader::createCaCertificatesFromAppResources();
    EXPECT_EQ(fromResources, fromFile);
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("%1 created from app resources.").arg(fromFile.size())});
}

TEST(CaCertificateLoader, MissingResourceFileIsLoggedAndLeavesOutputAlone)
{
    QByteArray out;
    LogCapture log;
    // The space before the comma in the expected text comes from QDebug, which separates the items
    // it is given.
    qtaux_network_impl::Resources::load(QStringLiteral("absent.pem"), &out);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(log.messages(QtCriticalMsg)
                    .contains(QStringLiteral("Cannot read file: \":/qtaux_crypto_impl/absent.pem\" , SSL may not work properly.")))
        << logText(log).toStdString();
}

TEST(CaCertificateLoader, LoadsExtraCertificatesOnceWithoutDuplicates)
{
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> platform = original.caCertificates();
    const QList<QSslCertificate> app = CaCertificateLoader::createCaCertificatesFromAppResources();
    const QList<QSslCertificate> system = CaCertificateLoader::createCaCertificatesFromSystemBundle();
    // Platform certificates come first, then the application's, then the system bundle's, and one
    // found in several keeps its first place: A, B with B, C and C, D gives A, B, C, D.
    const QList<QSslCertificate> expected = OrderedSet<QSslCertificate>::fromList(platform + app + system).items();

    {
        LogCapture log;
        CaCertificateLoader::loadExtraCaCertificates();
        const QList<QSslCertificate> installed = QSslConfiguration::defaultConfiguration().caCertificates();
        EXPECT_EQ(installed, expected);
        EXPECT_EQ(installed.mid(0, platform.size()), OrderedSet<QSslCertificate>::fromList(platform).items());
        EXPECT_TRUE(log.messages(QtDebugMsg)
                        .contains(QStringLiteral("%1 ca-certificates are currently in the default SSL configuration.")
                                      .arg(expected.size())))
            << logText(log).toStdString();
        // Where this bundle does not exist, the loader must pass over it without a log line.
        if (!QFileInfo::exists(QStringLiteral("/etc/ssl/cert.pem"))) {
            EXPECT_FALSE(log.contains(QStringLiteral("/etc/ssl/cert.pem"))) << logText(log).toStdString();
        }
    }
    {
        // A second run appends only certificates that are installed already.
        LogCapture log;
        CaCertificateLoader::loadExtraCaCertificates();
        EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates(), expected);
        // Each appended certificate is now a repeat, so the count is the full size of both
        // sources: 140 from each gives 280, even if the two hold the same certificates.
        EXPECT_TRUE(log.messages(QtDebugMsg)
                        .contains(QStringLiteral("%1 duplicated ca-certificates ignored.").arg(app.size() + system.size())))
            << logText(log).toStdString();
    }
    // Reached even when a check above fails, since EXPECT does not leave the test; an ASSERT added
    // above would skip it.
    QSslConfiguration::setDefaultConfiguration(original);
}

namespace {

// An openssl s_server on a free loopback port, killed when the object goes.
class LoopbackTlsServer
{
public:
    bool start(const QString& dir, const QString& certificate, const QString& key)
    {
        m_process.setWorkingDirectory(dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The -www
        // option makes the server answer requests with a status page of its own.
        m_process.start(QStringLiteral("openssl"),
                        {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                         QStringLiteral("-cert"), certificate, QStringLiteral("-key"), key, QStringLiteral("-www")});
        if (!m_process.waitForStarted(10000))
            return false;
        // The chosen port is learned from the server's output: a line ending in :40123 gives port
        // 40123.
        const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
        test_support::waitFor(
            [&] {
                // Output is gathered across polls because the line may arrive in pieces. An early
                // exit of the process also ends the wait; start() then returns false and output()
                // holds what was read.
                m_output += m_process.readAll();
                const QRegularExpressionMatch match = accept.match(QString::fromUtf8(m_output));
                if (match.hasMatch())
                    m_port = quint16(match.captured(1).toUInt());
                return m_port != 0 || m_process.state() == QProcess::NotRunning;
            },
            10000);
        return m_port != 0;
    }

    ~LoopbackTlsServer()
    {
        // The wait lets the child end before its QProcess and the test's directory are destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

// Handshakes with the default TLS configuration, verifying the peer; the TLS errors, or none.
QList<QSslError> handshake(quint16 port, bool* encrypted)
{
    QSslSocket socket;
    QList<QSslError> errors;
    QObject::connect(&socket, &QSslSocket::sslErrors, [&](const QList<QSslError>& e) { errors = e; });
    // The errors are recorded but not ignored, so a peer that fails verification is dropped and
    // the link does not become encrypted.
    socket.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // Ends on whichever comes first: an encrypted link, a TLS error or a closed connection, such
    // as a refused one.
    test_support::waitFor(
        [&] { return socket.isEncrypted() || !errors.isEmpty() || socket.state() == QAbstractSocket::UnconnectedState; },
        10000);
    *encrypted = socket.isEncrypted();
    // Comes after the encryption state was read, since closing the socket resets it.
    socket.abort();
    return errors;
}

}  // namespace

TEST_F(CaCertificatesTest, ClientVerifiesLoopbackServerOnlyWithCaFromBundleFile)
{
    ASSERT_TRUE(m_pki.issue(QStringLiteral("server"), QStringLiteral("ca1"), false)) << m_pki.lastError().toStdString();
    // The server's CA stands second in the bundle: every certificate of a bundle is taken.
    ASSERT_TRUE(m_pki.write(QStringLiteral("bundle.pem"), m_ca2.toPem() + m_ca1.toPem()));

    LoopbackTlsServer server;
    ASSERT_TRUE(server.start(m_dir.path(), QStringLiteral("server.pem"), QStringLiteral("server.key")))
        << server.output().toStdString();

    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    // Starts at the opposite of the expected value, so the check shows that handshake() wrote it.
    bool encrypted = true;
    const QList<QSslError> before = handshake(server.port(), &encrypted);
    EXPECT_FALSE(encrypted);
    ASSERT_FALSE(before.isEmpty());
    // The server sends its own certificate without the CA, so the client finds no issuer for it.
    EXPECT_EQ(before.first().error(), QSslError::UnableToGetLocalIssuerCertificate) << before.first().errorString().toStdString();

    QSslConfiguration widened = original;
    widened.setCaCertificates(original.caCertificates()
                              + CaCertificateLoader::createCaCertificatesFromBundleFile(m_pki.path(QStringLiteral("bundle.pem"))));
    // A socket takes the default configuration when it is created, so this has to happen before
    // handshake() makes its own.
    QSslConfiguration::setDefaultConfiguration(widened);
    const QList<QSslError> after = handshake(server.port(), &encrypted);
    // Restored ahead of the checks, so that later tests do not trust the test CAs whatever the
    // outcome here.
    QSslConfiguration::setDefaultConfiguration(original);
    EXPECT_TRUE(encrypted);
    EXPECT_TRUE(after.isEmpty()) << (after.isEmpty() ? std::string() : after.first().errorString().toStdString());
}
