/*
 * Checks that certificate chains with their private keys are built correctly from three sources: a
 * freshly generated key, PEM bytes and files on disk. The RSA tests share one chain made at suite
 * start, while the PEM tests issue a small certificate hierarchy in a temporary folder before each
 * test. Generated certificates are examined through Qt and again through OpenSSL, by converting
 * them to DER and back. Error lists are often seeded with a "stale" line, to show that a call
 * replaces old content, and OpenSSL's per-thread error queue must be empty after both success and
 * failure.
 */
#include "SslCertificateFactory.h"

#include "CryptoTestPki.h"
#include "LogCapture.h"
#include "OpenSslCertificateGenerator.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QMetaType>
#include <QSslCertificateExtension>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

using qtaux_network_impl::OpenSslCertificateGenerator;
using test_support::LogCapture;
using test_support::TempDir;

namespace {

// Lets a smart pointer release the certificate through OpenSSL's own free function, also when a
// failed assertion leaves the test early.
struct X509Deleter
{
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// Gives OpenSSL's view of a Qt certificate, for properties Qt does not show. The result is empty
// if the DER does not parse.
X509Ptr toX509(const QSslCertificate& certificate)
{
    const QByteArray der = certificate.toDer();
    // d2i_X509 moves the pointer it is given past the bytes it read, so it gets this separate
    // variable rather than the array's own data pointer.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &p, long(der.size())));
}

std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// What every self-signed certificate of the factory has, whatever its key.
void expectSelfSignedProperties(const SslCertificateChain& chain, int signatureNid)
{
    ASSERT_FALSE(chain.isNull());
    ASSERT_EQ(chain.certificates().size(), 1);
    const QSslCertificate leaf = chain.leafCertificate();
    EXPECT_EQ(leaf, chain.certificates().first());
    EXPECT_EQ(leaf.serialNumber(), QByteArray("01"));
    EXPECT_TRUE(leaf.extensions().isEmpty());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The allowance of 300 seconds either way covers the time since the certificate was made,
    // which for the shared RSA chain was at suite start.
    EXPECT_LE(qAbs(leaf.effectiveDate().toSecsSinceEpoch() - now), 300);
    // 1095 days of 86400 seconds are 94608000 seconds, compared exactly because both dates come
    // from the same certificate.
    EXPECT_EQ(leaf.effectiveDate().secsTo(leaf.expiryDate()), qint64(1095) * 24 * 3600);
    EXPECT_EQ(chain.privateKey().type(), QSsl::PrivateKey);

    X509Ptr x509 = toX509(leaf);
    ASSERT_TRUE(x509);
    EXPECT_EQ(X509_get_version(x509.get()), 0);  // version 1
    // Subject and issuer are both empty names, so they match each other as a self-signed
    // certificate needs.
    EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(x509.get())), 0);
    EXPECT_EQ(X509_NAME_entry_count(X509_get_issuer_name(x509.get())), 0);
    EXPECT_EQ(X509_get_signature_nid(x509.get()), signatureNid);
    // The get0 call lends the key: it belongs to the certificate and must not be freed here.
    EVP_PKEY* publicKey = X509_get0_pubkey(x509.get());
    ASSERT_NE(publicKey, nullptr);
    // The signature verifies with the certificate's own public key, which is what proves it
    // self-signed.
    EXPECT_EQ(X509_verify(x509.get(), publicKey), 1);
}

// The RSA-4096 key takes seconds to make: one for the whole test binary.
class SelfSignedRsaTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The list starts with a line that must be gone afterwards;
        // HasRsa4096KeySha384SignatureAndLoadsBack checks that it is empty.
        s_errors = new QStringList{QStringLiteral("stale")};
        s_chain = new SslCertificateChain(SslCertificateFactory::createSelfSignedCertificate(s_errors));
    }
    static void TearDownTestSuite()
    {
        delete s_chain;
        delete s_errors;
        // The pointers are static and outlive the suite, so they are reset rather than left
        // dangling.
        s_chain = nullptr;
        s_errors = nullptr;
    }

    static SslCertificateChain* s_chain;
    static QStringList* s_errors;
};
SslCertificateChain* SelfSignedRsaTest::s_chain = nullptr;
QStringList* SelfSignedRsaTest::s_errors = nullptr;

// Builds the hierarchy root, int1, int2, with leaf and other both issued by int2. The other
// certificate exists to supply a valid key that does not belong to leaf.
class PemChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The order matters: each issuer has to exist before it signs the next entry.
        for (const auto& [name, issuer, isCa] :
             {std::tuple<QString, QString, bool>{QStringLiteral("int1"), QStringLiteral("root"), true},
              {QStringLiteral("int2"), QStringLiteral("int1"), true},
              {QStringLiteral("leaf"), QStringLiteral("int2"), false},
              {QStringLiteral("other"), QStringLiteral("int2"), false}}) {
            // The root is nobody's subject in the table, so it is made just before int1, the first
            // entry that needs it.
            if (name == QStringLiteral("int1")) {
                ASSERT_TRUE(m_pki.makeCa(issuer)) << m_pki.lastError().toStdString();
            }
            ASSERT_TRUE(m_pki.issue(name, issuer, isCa)) << m_pki.lastError().toStdString();
        }
        // The leaf comes first and each certificate is followed by its issuer. The root is left
        // out.
        m_chainPem = m_pki.read(QStringLiteral("leaf.pem")) + m_pki.read(QStringLiteral("int2.pem"))
            + m_pki.read(QStringLiteral("int1.pem"));
        m_keyPem = m_pki.read(QStringLiteral("leaf.key"));
        ASSERT_FALSE(m_keyPem.isEmpty());
    }

    QSslCertificate cert(const char* name) const
    {
        return QSslCertificate(m_pki.read(QString::fromLatin1(name) + ".pem"), QSsl::Pem);
    }

    // The folder is declared before the PKI because members are initialised in declaration order
    // and the PKI takes the folder's path.
    TempDir m_dir;
    CryptoTestPki m_pki{m_dir.path()};
    QByteArray m_chainPem;
    QByteArray m_keyPem;
};

}  // namespace

TEST_F(SelfSignedRsaTest, HasRsa4096KeySha384SignatureAndLoadsBack)
{
    ASSERT_TRUE(s_errors->isEmpty()) << joined(*s_errors);
    expectSelfSignedProperties(*s_chain, NID_sha384WithRSAEncryption);
    const QSslCertificate leaf = s_chain->leafCertificate();
    EXPECT_EQ(leaf.publicKey().algorithm(), QSsl::Rsa);
    EXPECT_EQ(leaf.publicKey().length(), 4096);
    EXPECT_EQ(s_chain->privateKey().algorithm(), QSsl::Rsa);
    EXPECT_EQ(s_chain->privateKey().length(), 4096);

    // The stored form (PEM certificate and key) loads back into the same chain, key matching.
    QStringList errors{QStringLiteral("stale")};
    // Only the leaf is passed on, which is the whole chain here, as a self-signed certificate has
    // no intermediates.
    const SslCertificateChain loaded =
        SslCertificateFactory::createFromPemData(leaf.toPem(), s_chain->privateKey().toPem(), QByteArray(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << joined(errors);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.certificates(), s_chain->certificates());
    EXPECT_EQ(loaded.privateKey(), s_chain->privateKey());
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST_F(SelfSignedRsaTest, TravelsAsRegisteredMetaType)
{
    // A lookup by name succeeds only for a type registered under exactly this name, so it precedes
    // the typed uses below.
    const QMetaType type = QMetaType::fromName("SslCertificateChain");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<SslCertificateChain>());
    const QVariant value = QVariant::fromValue(*s_chain);
    EXPECT_EQ(value.value<SslCertificateChain>().certificates(), s_chain->certificates());
}

TEST(OpenSslCertificateGenerator, MakesEcCertificateOnSecp384r1)
{
    OpenSslCertificateGenerator generator;
    ASSERT_TRUE(generator.generate(QSsl::Ec)) << joined(generator.getLastErrors());
    SslCertificateChain chain;
    generator.get(&chain);
    expectSelfSignedProperties(chain, NID_ecdsa_with_SHA384);
    EXPECT_EQ(chain.privateKey().algorithm(), QSsl::Ec);
    EXPECT_EQ(chain.privateKey().length(), 384);
    X509Ptr x509 = toX509(chain.leafCertificate());
    // A key length of 384 bits does not settle the curve, since other curves share that size;
    // OpenSSL is therefore asked for the group's name.
    char group[64] = {};
    ASSERT_EQ(EVP_PKEY_get_group_name(X509_get0_pubkey(x509.get()), group, sizeof group, nullptr), 1);
    EXPECT_STREQ(group, "secp384r1");
}

TEST(OpenSslCertificateGenerator, IsFilledOnlyOnceAndRefusesOtherAlgorithms)
{
    OpenSslCertificateGenerator unsupported;
    // An unsupported algorithm is refused with false alone: no error line is added, and get() then
    // yields a null chain.
    EXPECT_FALSE(unsupported.generate(QSsl::Dsa));
    EXPECT_TRUE(unsupported.getLastErrors().isEmpty());
    SslCertificateChain untouched;
    unsupported.get(&untouched);
    EXPECT_TRUE(untouched.isNull());

    OpenSslCertificateGenerator generator;
    ASSERT_TRUE(generator.generate(QSsl::Ec));
    SslCertificateChain first;
    generator.get(&first);
    // Once filled, a generator refuses both ways of filling it again, by new key and by PEM data,
    // and get() keeps returning the first result.
    EXPECT_FALSE(generator.generate(QSsl::Ec));
    EXPECT_FALSE(generator.generate(first.leafCertificate().toPem(), first.privateKey().toPem(), QByteArray()));
    SslCertificateChain second;
    generator.get(&second);
    EXPECT_EQ(second.certificates(), first.certificates());
    EXPECT_EQ(second.privateKey(), first.privateKey());
}

TEST(SslCertificateChain, NullChainHasNullLeaf)
{
    const SslCertificateChain chain;
    EXPECT_TRUE(chain.isNull());
    EXPECT_TRUE(chain.certificates().isEmpty());
    EXPECT_TRUE(chain.privateKey().isNull());
    EXPECT_TRUE(chain.leafCertificate().isNull());
    // Being null is not derived from the contents: a chain constructed from an empty list and a
    // null key still counts as given.
    EXPECT_FALSE(SslCertificateChain({}, QSslKey()).isNull());
}

TEST_F(PemChainTest, ReadsLeafAndIntermediatesInFileOrderAndLeavesErrorQueueClean)
{
    QStringList errors{QStringLiteral("stale")};
    const SslCertificateChain chain = SslCertificateFactory::createFromPemData(m_chainPem, m_keyPem, QByteArray(), &errors);
    EXPECT_TRUE(errors.isEmpty()) << joined(errors);
    ASSERT_FALSE(chain.isNull());
    // List equality also compares positions, so this fails if the certificates come back in
    // another order.
    EXPECT_EQ(chain.certificates(), (QList<QSslCertificate>{cert("leaf"), cert("int2"), cert("int1")}));
    EXPECT_EQ(chain.privateKey().algorithm(), QSsl::Ec);
    // Qt's own parsing of the same PEM serves as the independent reference for the key.
    EXPECT_EQ(chain.privateKey(), QSslKey(m_keyPem, QSsl::Ec));
    EXPECT_EQ(ERR_peek_error(), 0UL);

    // The end of the PEM data is the read loop's normal end, not an error left for later.
    OpenSslCertificateGenerator generator;
    // The generator is also called directly, so that the clean queue is shown without the factory
    // around it.
    ASSERT_TRUE(generator.generate(m_chainPem, m_keyPem, QByteArray()));
    EXPECT_EQ(ERR_peek_error(), 0UL);
    EXPECT_TRUE(generator.getLastErrors().isEmpty());
}

TEST_F(PemChainTest, RefusesMismatchedKeyMissingCertificatesAndDamagedBlocks)
{
    // A copy is damaged; writing to it detaches it from the shared data, so m_chainPem stays
    // intact for the other cases.
    QByteArray damaged = m_chainPem;
    // Corrupt the base64 of the second certificate.
    const qsizetype second = damaged.indexOf("-----BEGIN CERTIFICATE-----", 10);
    ASSERT_GT(second, 0);
    // The header line has 27 characters and a line feed, so offset 40 lies 12 characters into the
    // base64 text, whose alphabet has no asterisk.
    damaged[second + 40] = '*';
    damaged[second + 41] = '*';

    struct Case
    {
        const char* name;
        QByteArray certificates;
        QByteArray key;
        const char* expectedError;  // contained in one of the lines; null: no lines required
    };
    // The first case pairs sound inputs that do not belong together; the others each lack or
    // damage one input. A bad intermediate must fail the whole load instead of yielding a shorter
    // chain.
    const Case cases[] = {
        {"key of another certificate", m_chainPem, m_pki.read(QStringLiteral("other.key")), "key values mismatch"},
        {"no certificate", QByteArray("just text\n"), m_keyPem, nullptr},
        {"empty certificate data", QByteArray(), m_keyPem, nullptr},
        {"no key", m_chainPem, QByteArray(), nullptr},
        {"damaged intermediate", damaged, m_keyPem, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList errors{QStringLiteral("stale")};
        const SslCertificateChain chain = SslCertificateFactory::createFromPemData(c.certificates, c.key, QByteArray(), &errors);
        EXPECT_TRUE(chain.isNull());
        EXPECT_FALSE(errors.contains(QStringLiteral("stale")));
        if (c.expectedError != nullptr) {
            EXPECT_TRUE(errors.join('\n').contains(QLatin1String(c.expectedError))) << joined(errors);
        }
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

TEST_F(PemChainTest, EncryptedKeyNeedsItsPassPhraseAndNeverPrompts)
{
    ASSERT_TRUE(m_pki.run({QStringLiteral("pkey"), QStringLiteral("-in"), QStringLiteral("leaf.key"), QStringLiteral("-aes256"),
                           QStringLiteral("-passout"), QStringLiteral("pass:s3cret"), QStringLiteral("-out"),
                           QStringLiteral("leaf.enc.key")}))
        << m_pki.lastError().toStdString();
    const QByteArray encrypted = m_pki.read(QStringLiteral("leaf.enc.key"));
    // Guards the test itself: with a key left in plain form, the pass phrase would not matter and
    // the checks below would prove nothing.
    ASSERT_TRUE(encrypted.contains("ENCRYPTED"));

    const SslCertificateChain chain = SslCertificateFactory::createFromPemData(m_chainPem, encrypted, "s3cret", nullptr);
    ASSERT_FALSE(chain.isNull());
    EXPECT_EQ(chain.privateKey(), QSslKey(m_keyPem, QSsl::Ec));

    // The empty pass phrase is the case where OpenSSL's default callback would ask at the terminal
    // and block the test run.
    for (const QByteArray& passPhrase : {QByteArray(), QByteArray("wrong")}) {
        SCOPED_TRACE(passPhrase.toStdString());
        QStringList errors;
        EXPECT_TRUE(SslCertificateFactory::createFromPemData(m_chainPem, encrypted, passPhrase, &errors).isNull());
        EXPECT_FALSE(errors.isEmpty());
    }
    // Without an error list the thread's error queue is emptied all the same.
    EXPECT_TRUE(SslCertificateFactory::createFromPemData(m_chainPem, encrypted, QByteArray(), nullptr).isNull());
    EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST_F(PemChainTest, CreatesFromFilesOrNamesTheMissingOrUnreadableOne)
{
    ASSERT_TRUE(m_pki.write(QStringLiteral("chain.pem"), m_chainPem));
    const QString chainPath = m_pki.path(QStringLiteral("chain.pem"));
    const QString keyPath = m_pki.path(QStringLiteral("leaf.key"));
    const QString missing = m_pki.path(QStringLiteral("missing.pem"));
    // A folder exists but cannot be read as a file, so it gets past the existence check and
    // reaches the read error.
    const QString folder = m_dir.path();

    const SslCertificateChain chain = SslCertificateFactory::createFromFile(chainPath, keyPath, QByteArray(), nullptr);
    ASSERT_FALSE(chain.isNull());
    EXPECT_EQ(chain.certificates().size(), 3);

    struct Case
    {
        QString certificatePath;
        QString keyPath;
        QString expected;
    };
    // With both paths missing only the certificate is named, which fixes the order of the checks:
    // certificate before key, stopping at the first failure.
    const Case cases[] = {
        {missing, missing, QStringLiteral("SSL Certificate is not found by path: ") + missing},
        {chainPath, missing, QStringLiteral("SSL Private Key is not found by path: ") + missing},
        {folder, keyPath, QStringLiteral("SSL Certificate file read error, path: ") + folder},
        {chainPath, folder, QStringLiteral("SSL Private Key file read error, path: ") + folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QStringList errors{QStringLiteral("stale")};
        // Capturing starts before the call, because the same text must reach the log as a critical
        // message as well as the error list.
        LogCapture log;
        EXPECT_TRUE(SslCertificateFactory::createFromFile(c.certificatePath, c.keyPath, QByteArray(), &errors).isNull());
        EXPECT_EQ(errors, QStringList{c.expected});
        EXPECT_TRUE(log.messages(QtCriticalMsg).contains(c.expected)) << joined(log.messages());
    }
}
