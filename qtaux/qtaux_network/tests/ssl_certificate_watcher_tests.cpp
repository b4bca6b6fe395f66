/*
 * Exercises loading a certificate chain with its private key from two PEM files, the signal sent
 * when either file changes, and the warning for a chain that has expired or soon will. The watcher
 * cases share a fixture that rewrites both files in a temporary directory; the watcher only
 * announces a change, and the test then reloads by itself to get the new chain or a null one. The
 * expiry cases build chains with chosen validity times and read the outcome from captured log
 * lines. Cases that depend on a timer shorten its interval to 100 ms and serve events while they
 * wait.
 */
#include "CertificatePem.h"
#include "FileUtil.h"
#include "LogCapture.h"
#include "SslCertificateExpiryMonitor.h"
#include "SslCertificateWatcher.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QFile>
#include <QSslKey>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::TempDir;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// In seconds, like the validity offsets below, which count from the present: -kDay lies one day
// back.
constexpr long kDay = 24 * 3600;

class SslCertificateWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_certificatePath = m_dir.filePath(QStringLiteral("server.pem"));
        m_keyPath = m_dir.filePath(QStringLiteral("server.key"));
    }

    // The certificates and the key may come from different chains, which is how a mismatched pair
    // is made. An empty passPhrase writes the key unencrypted. A failed ASSERT here ends only this
    // helper, not the test that called it.
    void writeFiles(const SslCertificateChain& certificates, const SslCertificateChain& keyOf,
                    const QByteArray& passPhrase = QByteArray())
    {
        ASSERT_TRUE(FileUtil::writeAll(m_certificatePath, certificatesPem(certificates)));
        ASSERT_TRUE(FileUtil::writeAll(m_keyPath, keyOf.privateKey().toPem(passPhrase)));
    }

    TempDir m_dir;
    QString m_certificatePath;
    QString m_keyPath;
};

}  // namespace

TEST_F(SslCertificateWatcherTest, LoadsTheChainOrLogsWhyNot)
{
    const SslCertificateChain& localhost = TestCertificates::localhost();
    const QString failed =
        QStringLiteral("Failed to load SSL Certificate from files: \"%1\" \"%2\"").arg(m_certificatePath, m_keyPath);
    struct Case
    {
        const char* name;
        SslCertificateChain keyOf;
        QByteArray filePassPhrase;
        QByteArray givenPassPhrase;
        bool loads;
        // Any one of these names the refusal.
        std::vector<const char*> refusals;
    };
    const std::vector<Case> cases = {
        {"matching key", localhost, {}, {}, true, {}},
        {"key of another certificate", TestCertificates::otherHost(), {}, {}, false, {"key values mismatch"}},
        {"encrypted key, right password", localhost, "s3cret", "s3cret", true, {}},
        // About once in 256 salts a wrong password still yields valid padding; the key's
        // decoding then fails instead of its decryption.
        {"encrypted key, wrong password", localhost, "s3cret", "other", false, {"bad decrypt", "nested asn1 error"}},
    };
    // The certificate file holds localhost's chain in every case; just the key, its encryption and
    // the password given to the watcher vary.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFiles(localhost, c.keyOf, c.filePassPhrase);
        LogCapture log;
        // Made after the files are written and after the capture starts, so each case has its own
        // watcher and its own log lines.
        SslCertificateWatcher watcher(m_certificatePath, m_keyPath, c.givenPassPhrase, nullptr);
        const SslCertificateChain chain = watcher.reloadFromFiles();
        EXPECT_EQ(chain.isNull(), !c.loads);
        if (c.loads) {
            // The leaf and its issuer, as both are presented to clients.
            EXPECT_EQ(chain.certificates(), localhost.certificates());
            EXPECT_EQ(chain.privateKey().toPem(), localhost.privateKey().toPem());
            EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
        } else {
            // A refusal writes one critical line with the reason and, apart from it, a warning
            // that names both paths.
            const QStringList critical = log.messages(QtCriticalMsg);
            ASSERT_EQ(critical.size(), 1);
            EXPECT_TRUE(critical.first().startsWith("SSL Certificate or Private Key refused: \"")) << critical.first().toStdString();
            EXPECT_TRUE(std::any_of(c.refusals.begin(), c.refusals.end(),
                                    [&](const char* refusal) { return critical.first().contains(QLatin1String(refusal)); }))
                << critical.first().toStdString();
            EXPECT_TRUE(log.contains(QtWarningMsg, failed));
        }
    }

    // With the key file gone, the constructor already warns, before any reload; the reload then
    // adds a critical line and the general warning. The capture has to start before the watcher is
    // made, or the first of these would be missed.
    LogCapture log;
    QFile::remove(m_keyPath);
    SslCertificateWatcher watcher(m_certificatePath, m_keyPath, QByteArray(), nullptr);
    EXPECT_EQ(log.messages(QtWarningMsg), QStringList{QStringLiteral("No SSL Private Key file: \"%1\"").arg(m_keyPath)});
    EXPECT_TRUE(watcher.reloadFromFiles().isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"SSL Private Key is not found by path: " + m_keyPath});
    EXPECT_TRUE(log.contains(QtWarningMsg, failed));
}

TEST_F(SslCertificateWatcherTest, SignalsEachChangeOfEitherFile)
{
    const SslCertificateChain& localhost = TestCertificates::localhost();
    const SslCertificateChain& other = TestCertificates::otherHost();
    writeFiles(localhost, localhost);
    SslCertificateWatcher watcher(m_certificatePath, m_keyPath, QByteArray(), nullptr);
    // Short enough that each wait of 5 s below spans many checks.
    watcher.setCheckIntervalInMillis(100);
    int changes = 0;
    QObject::connect(&watcher, &SslCertificateWatcher::changed, [&] { ++changes; });
    ASSERT_FALSE(watcher.reloadFromFiles().isNull());

    // Replaced: one change per file, and the reload gives the new chain.
    writeFiles(other, other);
    // Both files were rewritten, so the count goes from 0 to 2. Waiting for the second signal
    // matters: a reload after the first could still be followed by another change and upset the
    // later counts.
    ASSERT_TRUE(waitFor([&] { return changes == 2; }, 5000));
    EXPECT_EQ(watcher.reloadFromFiles().leafCertificate(), other.leafCertificate());

    // Deleted: the reload fails, so the owner falls back.
    ASSERT_TRUE(QFile::remove(m_keyPath));
    ASSERT_TRUE(waitFor([&] { return changes == 3; }, 5000));
    {
        // Captures the lines of the expected failure.
        LogCapture log;
        EXPECT_TRUE(watcher.reloadFromFiles().isNull());
    }

    // Created again.
    ASSERT_TRUE(FileUtil::writeAll(m_keyPath, localhost.privateKey().toPem()));
    ASSERT_TRUE(FileUtil::writeAll(m_certificatePath, certificatesPem(localhost)));
    // Two files written again: 3 + 2 = 5. The certificate still held the other host's chain, so it
    // changes as well as the key that had been deleted.
    ASSERT_TRUE(waitFor([&] { return changes == 5; }, 5000));
    EXPECT_EQ(watcher.reloadFromFiles().leafCertificate(), localhost.leafCertificate());
    // Three check intervals without a write must add no signal, so an unchanged file is not
    // announced twice.
    processEventsFor(300);
    EXPECT_EQ(changes, 5);
}

TEST(SslCertificateExpiryMonitorTest, WarnsOfExpiredAndSoonExpiringChains)
{
    const QString hint = QStringLiteral("the files \"a.pem\" and \"a.key\"");
    struct Case
    {
        const char* name;
        long notBefore;
        long notAfter;
        const char* warning;
    };
    // Days are counted whole and rounded down. The extra hour in the second row keeps the count at
    // 10 although some time passes before the check, and 30 days less an hour gives 29. A chain
    // made for 31 days is a moment short of that when checked, and still gives no warning.
    const std::vector<Case> cases = {
        {"expired", -10 * kDay, -kDay, "SSL Certificate expired on "},
        {"expires in 10 days", -kDay, 10 * kDay + 3600, "SSL Certificate expires in 10 days, on "},
        {"expires in 30 days", -kDay, 30 * kDay - 3600, "SSL Certificate expires in 29 days, on "},
        {"expires in 31 days", -kDay, 31 * kDay, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SslCertificateChain chain = TestCertificates::localhostValidBetween(c.notBefore, c.notAfter);
        LogCapture log;
        // The return value and the log have to agree: true goes with exactly one warning, false
        // with none.
        EXPECT_EQ(SslCertificateExpiryMonitor::warnIfExpiring(chain, hint, QDateTime::currentDateTimeUtc()),
                  c.warning != nullptr);
        const QStringList warnings = log.messages(QtWarningMsg);
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.isEmpty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1);
        // The date is read back from the certificate, in UTC, rather than computed from the
        // offset, so the expected text matches to the second.
        const QString date = chain.leafCertificate().expiryDate().toUTC().toString(Qt::ISODate);
        EXPECT_EQ(warnings.first(), QLatin1String(c.warning) + date + "; replace " + hint + ".");
    }
}

TEST(SslCertificateExpiryMonitorTest, ChecksAtWatchAndAtEveryInterval)
{
    SslCertificateExpiryMonitor monitor(nullptr);
    monitor.setCheckIntervalInMillis(100);
    LogCapture log;
    // The first warning is written inside watch() itself, as no events are served before the next
    // line counts it; the two further ones need the timer.
    monitor.watch(TestCertificates::localhostValidBetween(-kDay, 2 * kDay), QStringLiteral("the row"));
    EXPECT_EQ(log.messages(QtWarningMsg).size(), 1);
    EXPECT_TRUE(waitFor([&] { return log.messages(QtWarningMsg).size() >= 3; }, 3000));
    monitor.clear();
    // The count is taken after clear(), since the wait above may end with more than three lines.
    // Three intervals later it must be the same.
    const qsizetype count = log.messages(QtWarningMsg).size();
    processEventsFor(300);
    EXPECT_EQ(log.messages(QtWarningMsg).size(), count);

    log.clear();
    // The same monitor can watch again after clear(); a chain valid for 400 days stays silent at
    // once and at each later check.
    monitor.watch(TestCertificates::localhostValidBetween(-kDay, 400 * kDay), QStringLiteral("the row"));
    processEventsFor(300);
    EXPECT_TRUE(log.messages(QtWarningMsg).isEmpty());
}
