/*
 * Runs the certificate keeper against a store in memory and checks which certificate it ends up
 * using, what it writes back and what it logs. Each test prepares a Store or certificate files,
 * constructs a MemoryKeeper, which starts at once, and then looks at the chain, the counters and
 * the captured log. The Store outlives the keeper, so a second keeper on the same Store plays the
 * part of a restart. Tests of a running keeper shorten its intervals and process events until the
 * expected change or log line appears.
 */
#include "CertificatePem.h"
#include "FileUtil.h"
#include "LogCapture.h"
#include "SslCertificateExpiryMonitor.h"
#include "SslCertificateKeeper.h"
#include "SslCertificateWatcher.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QFile>
#include <QSslKey>
#include <gtest/gtest.h>
#include <memory>

using test_support::LogCapture;
using test_support::TempDir;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// In seconds, as QDateTime::addSecs() and the certificate helper take it; 1095 * kDay is 94608000.
constexpr long kDay = 24 * 3600;

// What the server keeps in its database, here in memory.
struct Store
{
    // What the keeper is told about whether a certificate was saved before; false leads it to make
    // one.
    bool isStored = false;
    QByteArray certificatePem;
    QByteArray privateKeyPem;
    // Last in the struct because the tests fill a Store by position, ending with 0 writes.
    int writes = 0;
};

// Makes quick EC certificates in place of RSA-4096 ones, or none when told to fail.
class MemoryKeeper : public SslCertificateKeeper
{
public:
    MemoryKeeper(const SslArgs& args, Store* store, bool generatorFails = false)
        : SslCertificateKeeper(args, nullptr)
        , m_store(store)
        , m_generatorFails(generatorFails)
    {
        // Called here and not in the base constructor, where the overrides below would not be
        // reached yet. Reading, making and storing a certificate happen within this call, so a
        // LogCapture must exist before the keeper to see its lines.
        start();
    }

    // Counts attempts, failed ones included, because it goes up before the failure check.
    int generated = 0;
    QStringList failure;

protected:
    bool readSelfSignedCertificate(QByteArray* certificatePem, QByteArray* privateKeyPem) override
    {
        *certificatePem = m_store->certificatePem;
        *privateKeyPem = m_store->privateKeyPem;
        // Both outputs are filled even when nothing is stored; the return value tells the two
        // cases apart.
        return m_store->isStored;
    }

    // Replaces the whole record at once. The new count is worked out from the old record before
    // the assignment, so 0 becomes 1.
    void storeSelfSignedCertificate(const QByteArray& certificatePem, const QByteArray& privateKeyPem) override
    {
        *m_store = {true, certificatePem, privateKeyPem, m_store->writes + 1};
    }

    QString selfSignedCertificateLocation() const override { return QStringLiteral("the stored one"); }

    void onSelfSignedCertificateFailed(const QStringList& errors) override { failure = errors; }

    // A failure is a null chain together with its reasons in errors; a success leaves errors
    // untouched.
    SslCertificateChain createSelfSignedCertificate(QStringList* errors) override
    {
        ++generated;
        if (m_generatorFails) {
            *errors = QStringList{QStringLiteral("first reason"), QStringLiteral("second reason")};
            return SslCertificateChain();
        }
        // Three years ahead is far beyond the 30 day renewal window, so a fresh certificate is not
        // due again right away.
        return TestCertificates::localhostValidBetween(-kDay, 1095 * kDay);
    }

private:
    // Not owned: the Store has to outlive the keeper.
    Store* m_store;
    bool m_generatorFails;
};

// The keeper's own lines, without those of the CA certificate loader.
QStringList selfSignedLines(const LogCapture& log, QtMsgType type)
{
    return log.messages(type).filter(QStringLiteral("self-signed SSL certificate"));
}

}  // namespace

TEST(SslCertificateKeeperTest, MakesTheSelfSignedCertificateOnceAndReadsItBack)
{
    Store store;
    SslCertificateChain first;
    {
        // The scope ends the first keeper and its log before the second pair starts, so the later
        // log checks see lines of the second start alone.
        LogCapture log;
        MemoryKeeper keeper(SslArgs(), &store);
        first = keeper.sslCertificateChain();
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(keeper.generated, 1);
        EXPECT_EQ(store.writes, 1);
        EXPECT_EQ(store.certificatePem, first.leafCertificate().toPem());
        EXPECT_EQ(selfSignedLines(log, QtDebugMsg), (QStringList{"Creating a new self-signed SSL certificate...",
                                                         "A new self-signed SSL certificate created successfully."}));
    }
    LogCapture log;
    MemoryKeeper keeper(SslArgs(), &store);
    // The counter belongs to the new keeper, while writes is carried by the Store: 0 made and
    // still 1 write mean the saved certificate was taken.
    EXPECT_EQ(keeper.generated, 0);
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(keeper.sslCertificateChain().leafCertificate(), first.leafCertificate());
    // The key has to come back as well, since a certificate without its own key cannot serve TLS.
    EXPECT_EQ(keeper.sslCertificateChain().privateKey().toPem(), first.privateKey().toPem());
    EXPECT_EQ(selfSignedLines(log, QtDebugMsg), QStringList{"Reading the saved self-signed SSL certificate from local storage..."});
    EXPECT_EQ(log.messages(QtInfoMsg),
              QStringList{"The saved self-signed SSL certificate successfully read from local storage."});
}

TEST(SslCertificateKeeperTest, ReplacesAnUnreadableStoredCertificate)
{
    const SslCertificateChain& localhost = TestCertificates::localhost();
    const SslCertificateChain& other = TestCertificates::otherHost();
    // Two ways to be unusable: text that is no certificate beside a good key, and a good
    // certificate beside the key of another one.
    const QList<Store> stored = {
        {true, "not a certificate", localhost.privateKey().toPem(), 0},
        {true, localhost.leafCertificate().toPem(), other.privateKey().toPem(), 0},
    };
    // By value, because the keeper writes its replacement into the Store it is given and the list
    // is const.
    for (Store store : stored) {
        LogCapture log;
        MemoryKeeper keeper(SslArgs(), &store);
        EXPECT_EQ(keeper.generated, 1);
        EXPECT_EQ(store.writes, 1);
        EXPECT_EQ(store.certificatePem, keeper.sslCertificateChain().leafCertificate().toPem());
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{"Invalid self-signed SSL certificate from local storage. Creating new one."});
    }
}

TEST(SslCertificateKeeperTest, ReportsACertificateThatCannotBeMade)
{
    Store store;
    LogCapture log;
    MemoryKeeper keeper(SslArgs(), &store, true);
    EXPECT_TRUE(keeper.sslCertificateChain().isNull());
    // The reasons arrive as a list in the callback, but joined with "; " in the log line. Nothing
    // is written, so a failed attempt cannot overwrite what the store holds.
    EXPECT_EQ(keeper.failure, (QStringList{"first reason", "second reason"}));
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{"Cannot create self-signed SSL certificate. Errors: \"first reason; second reason\""});
}

// At start: a kept certificate within 30 days of its end, or past it, is replaced and stored in
// its place; one that cannot be replaced stays, announced as expiring.
TEST(SslCertificateKeeperTest, RenewsAStoredCertificateNearItsEndAtStart)
{
    struct Case
    {
        const char* name;
        // Counted from now, so a negative value is a certificate already past its end.
        long notAfterSecs;
        bool generatorFails;
        bool renewed;
        // Null when no warning is expected.
        const char* warningStart;
    };
    // 29 and 31 days stand on either side of the 30 day limit. The last row is due as well, but
    // its generator fails, so it gets the general expiry warning in place of the renewal one.
    const QList<Case> cases = {
        {"expired", -3600, false, true, "The self-signed SSL certificate expired on "},
        {"expires in 5 days", 5 * kDay, false, true, "The self-signed SSL certificate expires on "},
        {"expires in 29 days", 29 * kDay, false, true, "The self-signed SSL certificate expires on "},
        {"expires in 31 days", 31 * kDay, false, false, nullptr},
        {"expires in 5 days, no new one can be made", 5 * kDay, true, false, "SSL Certificate expires in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Begins two days back, so that even the row ending an hour ago has a start before its
        // end.
        const SslCertificateChain kept = TestCertificates::localhostValidBetween(-2 * kDay, c.notAfterSecs);
        Store store{true, kept.leafCertificate().toPem(), kept.privateKey().toPem(), 0};
        LogCapture log;
        MemoryKeeper keeper(SslArgs(), &store, c.generatorFails);
        const QStringList warnings = log.messages(QtWarningMsg);
        if (c.warningStart == nullptr) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        } else {
            // Has to be an ASSERT: first() on an empty list is invalid.
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings.first().startsWith(QLatin1String(c.warningStart))) << warnings.first().toStdString();
        }
        // Covers both the certificate that is not due and the one that could not be replaced: the
        // store stays as it was and the kept certificate stays in use.
        if (!c.renewed) {
            EXPECT_EQ(store.writes, 0);
            EXPECT_EQ(keeper.sslCertificateChain().leafCertificate(), kept.leafCertificate());
            continue;
        }
        EXPECT_EQ(keeper.generated, 1);
        EXPECT_EQ(store.writes, 1);
        const SslCertificateChain& renewed = keeper.sslCertificateChain();
        EXPECT_NE(renewed.leafCertificate(), kept.leafCertificate());
        EXPECT_EQ(store.certificatePem, renewed.leafCertificate().toPem());
        EXPECT_EQ(store.privateKeyPem, renewed.privateKey().toPem());
        // The same single line names the old certificate's end and, in UTC, the end of the new
        // one.
        EXPECT_TRUE(warnings.first().endsWith(QStringLiteral("; replaced by a new one valid until %1.")
                                                  .arg(renewed.leafCertificate().expiryDate().toUTC().toString(Qt::ISODate))))
            << warnings.first().toStdString();
    }
}

// While running: the check that finds the kept certificate due renews it and signals the change.
TEST(SslCertificateKeeperTest, RenewsTheStoredCertificateWhenACheckFindsItDue)
{
    // One day outside the window, so that start leaves it alone; moving the clock by two days
    // leaves 29 days and makes it due.
    const SslCertificateChain kept = TestCertificates::localhostValidBetween(-kDay, 31 * kDay);
    Store store{true, kept.leafCertificate().toPem(), kept.privateKey().toPem(), 0};
    MemoryKeeper keeper(SslArgs(), &store);
    ASSERT_EQ(keeper.generated, 0);
    int changes = 0;
    // Connected after the keeper has started, so the count covers changes made while running.
    QObject::connect(&keeper, &SslCertificateKeeper::changed, [&] { ++changes; });
    LogCapture log;
    // Two days later the kept one ends within the renewal window.
    keeper.setClock([] { return QDateTime::currentDateTimeUtc().addSecs(2 * kDay); });
    // Set after the clock, so that the quick checks already see the later time.
    keeper.setRenewalCheckIntervalInMillis(100);
    ASSERT_TRUE(waitFor([&] { return changes == 1; }, 10000));
    EXPECT_EQ(keeper.generated, 1);
    EXPECT_EQ(store.certificatePem, keeper.sslCertificateChain().leafCertificate().toPem());
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("The self-signed SSL certificate expires on ")));
    // The new one is not due: no second renewal.
    test_support::processEventsFor(300);
    // 300 ms leave time for several more checks at 100 ms. The new certificate still has about
    // 1093 days by the shifted clock.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keeper.generated, 1);
}

// Certificate files near their end are announced, never replaced.
TEST(SslCertificateKeeperTest, NeverReplacesTheCertificateOfTheFiles)
{
    // With 5 days left a stored self-signed certificate would be renewed, so a count of 0 below
    // shows that files are treated differently.
    const SslCertificateChain expiring = TestCertificates::localhostValidBetween(-kDay, 5 * kDay);
    TempDir dir;
    const QString certificatePath = dir.filePath(QStringLiteral("server.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("server.key"));
    ASSERT_TRUE(FileUtil::writeAll(certificatePath, certificatesPem(expiring)));
    ASSERT_TRUE(FileUtil::writeAll(keyPath, expiring.privateKey().toPem()));
    Store store;
    LogCapture log;
    MemoryKeeper keeper(SslArgs(certificatePath, keyPath, QString()), &store);
    // Several checks fit into the 300 ms that follow, yet one warning is expected: repeated checks
    // must not repeat it.
    keeper.setRenewalCheckIntervalInMillis(50);
    test_support::processEventsFor(300);
    EXPECT_EQ(keeper.generated, 0);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(keeper.sslCertificateChain().certificates(), expiring.certificates());
    const QStringList warnings = log.messages(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("SSL Certificate expires in ")) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains(certificatePath)) << warnings.first().toStdString();
}

TEST(SslCertificateKeeperTest, UsesTheFilesFallsBackAtFirstAndKeepsTheFilesCertificateWhenTheyStopLoading)
{
    const SslCertificateChain& localhost = TestCertificates::localhost();
    const SslCertificateChain& other = TestCertificates::otherHost();
    TempDir dir;
    const QString certificatePath = dir.filePath(QStringLiteral("server.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("server.key"));
    ASSERT_TRUE(FileUtil::writeAll(certificatePath, certificatesPem(localhost)));
    // The key belongs to the other host's certificate, so both files can be read but do not form a
    // pair.
    ASSERT_TRUE(FileUtil::writeAll(keyPath, other.privateKey().toPem()));
    Store store;

    LogCapture log;
    MemoryKeeper keeper(SslArgs(certificatePath, keyPath, QString()), &store);
    // A key of another certificate.
    const SslCertificateChain fallback = keeper.sslCertificateChain();
    // With an empty Store the fallback has to be made, and it is saved like any self-signed
    // certificate.
    EXPECT_EQ(keeper.generated, 1);
    EXPECT_EQ(fallback.leafCertificate().toPem(), store.certificatePem);
    const QStringList critical = log.messages(QtCriticalMsg);
    // Order matters: the reason for the failed load comes first, then the decision to fall back.
    ASSERT_EQ(critical.size(), 2);
    EXPECT_TRUE(critical.at(0).contains("key values mismatch")) << critical.at(0).toStdString();
    EXPECT_EQ(critical.at(1), "Cannot load SSL Certificate from files; using self signed SSL Certificate instead.");
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("Failed to load SSL Certificate from files: \"%1\" \"%2\"")
                                               .arg(certificatePath, keyPath)));

    int changes = 0;
    QObject::connect(&keeper, &SslCertificateKeeper::changed, [&] { ++changes; });
    keeper.watcher()->setCheckIntervalInMillis(100);
    // Rewriting the key alone is enough: the certificate file was right from the start, and the
    // watcher has to notice the change of either file.
    ASSERT_TRUE(FileUtil::writeAll(keyPath, localhost.privateKey().toPem()));
    ASSERT_TRUE(waitFor([&] { return changes == 1; }));
    EXPECT_EQ(keeper.sslCertificateChain().certificates(), localhost.certificates());

    // Deleted while in use: the files' certificate stays in force, unchanged.
    ASSERT_TRUE(QFile::remove(certificatePath));
    // Waits for the log line because no changed signal is due here that could be waited for.
    ASSERT_TRUE(waitFor([&] {
        return log.contains(QtCriticalMsg,
                            QStringLiteral("Cannot load SSL Certificate from files; keeping the SSL Certificate in use."));
    }));
    EXPECT_EQ(keeper.sslCertificateChain().certificates(), localhost.certificates());
    // Still the one change from the repaired key, and still the one certificate made at start:
    // losing the files neither signals nor falls back again.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keeper.generated, 1);
}
