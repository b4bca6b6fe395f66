/*
 * Checks the making of JSON web tokens from the key text to the signature. A PEM text is loaded
 * into a PrivateKey, JsonWebToken or ECDSA signs with it, and the test helpers split the result
 * and verify it against the same test key. Failures are checked by the empty result and by the log
 * line they leave. The fixture searches the log for the test keys after each of its tests, along
 * with the tokens a test put into m_tokens. One test loads its key in a forked child, to watch
 * what reaches the terminal.
 */
#include "JsonWebToken.h"
#include "LogCapture.h"
#include "OpenSslError.h"
#include "PrivateKey.h"
#include "SigningAlgorithm.h"
#include "TestKeys.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using push_token_provider_impl::ECDSA;
using push_token_provider_impl::JsonWebToken;
using push_token_provider_impl::PrivateKey;
using test_support::LogCapture;

namespace {

// EXPECT is used because googletest's ASSERT macros need a function returning void. After a failed
// load the test goes on with a null key.
PrivateKey load(const QString& pem)
{
    PrivateKey key;
    EXPECT_TRUE(key.loadFromString(pem));
    return key;
}

// Base64url writes - and _ in place of + and /, and a JWT leaves out the = padding.
bool hasNoPaddingOrPlainBase64(const QString& token)
{
    return !token.contains('=') && !token.contains('+') && !token.contains('/');
}

// Every test checks that the captured log holds none of the test keys.
class JwtTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QStringList secrets = pemSecrets(rsaTestKey());
        for (const char* curve : {"P-256", "P-384", "P-521"})
            secrets += pemSecrets(ecTestKey(curve));
        expectNoSecretsLogged(m_log, secrets + m_tokens);
    }

    LogCapture m_log;
    // Signed tokens a test adds so that teardown looks for them in the log as well.
    QStringList m_tokens;
};

}  // namespace

TEST_F(JwtTest, UnsignedTokenEndsInADotAndKeepsClaimsInKeyOrder)
{
    JsonWebToken token;
    token.setIssuer("first");
    token.setAudience("aud");
    // The second issuer must replace the first, not stand beside it.
    token.setIssuer("last");
    token.setPayloadClaim("scope", "a b");
    token.setIssuedAt(1700000000);
    token.setExpirationTime(1700003600);

    // Without an algorithm a null key is no failure: the token is header and claims with an empty
    // signature after the last dot.
    const QString unsignedToken = token.createToken(PrivateKey());
    EXPECT_TRUE(unsignedToken.endsWith('.'));
    const DecodedToken decoded = decodeToken(unsignedToken);
    ASSERT_TRUE(decoded.isValid);
    EXPECT_EQ(decoded.header, (QJsonObject{{"typ", "JWT"}}));
    // The decoded bytes are compared, not the parsed object, so this fixes the key order, the lack
    // of spaces and the plain integer form of the times.
    EXPECT_EQ(QByteArray::fromBase64(decoded.encodedClaims, QByteArray::Base64UrlEncoding),
              R"({"aud":"aud","exp":1700003600,"iat":1700000000,"iss":"last","scope":"a b"})");
    EXPECT_TRUE(decoded.signature.isEmpty());

    // Setting None is not the same as setting nothing: the header now names the algorithm "none".
    token.setAlgorithm(JsonWebToken::None);
    const QString withAlgorithm = token.createToken(PrivateKey());
    EXPECT_TRUE(withAlgorithm.endsWith('.'));
    EXPECT_EQ(decodeToken(withAlgorithm).header, (QJsonObject{{"alg", "none"}, {"typ", "JWT"}}));
    EXPECT_EQ(m_log.count(), 0);
}

TEST_F(JwtTest, SignedTokensVerifyWithThePublicKey)
{
    struct Case
    {
        JsonWebToken::Algorithm algorithm;
        // A reference, so the test keys must outlive the table.
        const TestKey& key;
        const EVP_MD* digest;
        // Otherwise the size of r and s together, each as long as the curve's field: 2 * 32 = 64
        // for P-256, 2 * 48 = 96 for P-384, and 2 * 66 = 132 for P-521, whose 521 bits need 66
        // bytes.
        int rawSize;  // 0 for RSA
    };
    const Case cases[] = {
        {JsonWebToken::RS256, rsaTestKey(), EVP_sha256(), 0},
        {JsonWebToken::RS384, rsaTestKey(), EVP_sha384(), 0},
        {JsonWebToken::RS512, rsaTestKey(), EVP_sha512(), 0},
        {JsonWebToken::ES256, ecTestKey("P-256"), EVP_sha256(), 64},
        {JsonWebToken::ES384, ecTestKey("P-384"), EVP_sha384(), 96},
        {JsonWebToken::ES512, ecTestKey("P-521"), EVP_sha512(), 132},
    };
    for (const Case& c : cases) {
        const QString name = JsonWebToken::toString(c.algorithm);
        SCOPED_TRACE(name.toStdString());
        JsonWebToken token;
        token.setAlgorithm(c.algorithm);
        token.setKeyId("key-1");
        token.setIssuer("svc@example.test");
        // The ü checks that text beyond ASCII survives the way through JSON and base64url.
        token.setPayloadClaim("scope", "https://a.test/x?y=~ü");
        const QString text = token.createToken(load(c.key.pkcs8Pem));
        m_tokens.append(text);
        EXPECT_TRUE(hasNoPaddingOrPlainBase64(text));

        const DecodedToken decoded = decodeToken(text);
        ASSERT_TRUE(decoded.isValid);
        EXPECT_EQ(decoded.header, (QJsonObject{{"alg", name}, {"kid", "key-1"}, {"typ", "JWT"}}));
        EXPECT_EQ(decoded.claims.value("scope").toString(), QStringLiteral("https://a.test/x?y=~ü"));
        QByteArray signature = decoded.signature;
        // A JWT carries r and s as two halves of fixed width, while OpenSSL verifies the DER form,
        // so the halves are converted first. RSA signatures are used as they are.
        if (c.rawSize != 0) {
            EXPECT_EQ(signature.size(), c.rawSize);
            signature = rawEcdsaToDer(signature);
        }
        EXPECT_TRUE(verifySignature(c.key.key, c.digest, decoded.signingInput(), signature));
    }
    EXPECT_EQ(m_log.count(), 0);
}

// About one P-256 signature in 64 has an r or s below 2^248; its half keeps its leading zero.
TEST_F(JwtTest, ShortEcdsaValuesAreLeftPaddedInTheirHalf)
{
    ECDSA signer(ECDSA::Sha256);
    signer.setPrivateKey(load(ecTestKey("P-256").pkcs8Pem));
    bool sawShortR = false;
    bool sawShortS = false;
    // The top byte of a value is zero in about one signature in 256, so 5000 tries give some
    // twenty of each kind. The loop ends as soon as both have been seen.
    for (int i = 0; i < 5000 && !(sawShortR && sawShortS); ++i) {
        const QByteArray data = "message " + QByteArray::number(i);
        const QByteArray raw = signer.sign(data);
        ASSERT_EQ(raw.size(), 64);
        // Byte 0 is the top of r and byte 32 the top of s.
        const bool shortR = raw.at(0) == 0;
        const bool shortS = raw.at(32) == 0;
        if (!shortR && !shortS)
            continue;
        sawShortR = sawShortR || shortR;
        sawShortS = sawShortS || shortS;
        // The size alone would not notice a short value padded on the wrong side, but the
        // verification does.
        EXPECT_TRUE(verifySignature(ecTestKey("P-256").key, EVP_sha256(), data, rawEcdsaToDer(raw))) << i;
    }
    EXPECT_TRUE(sawShortR);
    EXPECT_TRUE(sawShortS);
}

TEST_F(JwtTest, SigningFailuresGiveAnEmptyToken)
{
    struct Case
    {
        const char* name;
        JsonWebToken::Algorithm algorithm;
        PrivateKey key;
        const char* warning;
    };
    // With a null key the signing cannot even begin. An RSA key does sign under ES256, but its
    // signature is not a DER pair of r and s, so it is refused at the unpacking.
    const Case cases[] = {
        {"RS256, null key", JsonWebToken::RS256, PrivateKey(), "Can't init sign context."},
        {"ES256, null key", JsonWebToken::ES256, PrivateKey(), "Can't init sign context."},
        {"ES256, RSA key", JsonWebToken::ES256, load(rsaTestKey().pkcs8Pem), "Can't unpack DER-encoded signature."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        JsonWebToken token;
        token.setAlgorithm(c.algorithm);
        token.setIssuer("svc");
        EXPECT_TRUE(token.createToken(c.key).isEmpty());
        const QStringList warnings = m_log.messages(QtWarningMsg);
        ASSERT_EQ(warnings.size(), 1);
        // The message is a QString logged through QDebug, hence the opening quote and the line
        // feed shown as backslash-n. OpenSSL's text after "error:" is left open.
        EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("\"") + c.warning + "\\n  error:"))
            << warnings.first().toStdString();
    }

    m_log.clear();
    // A key without a curve has no prime: the size is 0, with a warning.
    EXPECT_EQ(load(rsaTestKey().pkcs8Pem).primeSize(), 0);
    EXPECT_TRUE(m_log.contains(QtWarningMsg, "Key is not an Elliptic Curve key."));
}

TEST_F(JwtTest, UnpackRefusesValuesLongerThanThePrime)
{
    ECDSA signer(ECDSA::Sha256);
    signer.setPrivateKey(load(ecTestKey("P-256").pkcs8Pem));
    // 40 bytes, where the prime of P-256 has 32.
    const QByteArray longR(40, '\x5a');
    ECDSA_SIG* signature = ECDSA_SIG_new();
    // ECDSA_SIG_set0 takes over both numbers, so ECDSA_SIG_free releases them and they must not be
    // freed separately.
    ECDSA_SIG_set0(signature, BN_bin2bn(reinterpret_cast<const unsigned char*>(longR.constData()), 40, nullptr),
                   BN_new());
    // The value 7 fits into one byte, which is the "s: 1" of the expected warning.
    BN_set_word(const_cast<BIGNUM*>(ECDSA_SIG_get0_s(signature)), 7);
    // A null pointer makes i2d_ECDSA_SIG allocate the buffer. The bytes are copied before that
    // buffer is freed.
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(signature, &der);
    const QByteArray derBytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    ECDSA_SIG_free(signature);

    EXPECT_TRUE(signer.unpack(derBytes).isEmpty());
    EXPECT_TRUE(m_log.contains(
        QtWarningMsg, "Signature param sizes are inconsistent with the field prime size (p: 32, r: 40, s: 1)."));
    m_log.clear();
    // A sequence header announcing 3 bytes, followed by letters that are no integer. The escape
    // \x03 ends at the g, which is not a hex digit.
    EXPECT_TRUE(signer.unpack("\x30\x03garbage").isEmpty());
    EXPECT_TRUE(m_log.contains(QtWarningMsg, "Can't unpack DER-encoded signature."));
}

TEST_F(JwtTest, KeyFormsThatLoadAndThoseThatDoNot)
{
    QString escaped = rsaTestKey().pkcs8Pem;
    escaped.replace('\n', "\\n");
    const struct
    {
        const char* name;
        QString pem;
        bool loads;
    } cases[] = {
        {"PKCS #8 RSA", rsaTestKey().pkcs8Pem, true},
        {"traditional RSA", rsaTestKey().traditionalPem, true},
        {"PKCS #8 EC", ecTestKey("P-384").pkcs8Pem, true},
        {"traditional EC", ecTestKey("P-384").traditionalPem, true},
        {"backslash-n line breaks", escaped, false},
        {"encrypted PKCS #8", encryptedPkcs8Pem(rsaTestKey(), "secret"), false},
        {"empty", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        // Each row starts from a key that is already loaded, to show that a failed load keeps the
        // old key while a successful one replaces it.
        PrivateKey key = load(ecTestKey("P-256").pkcs8Pem);
        EVP_PKEY* before = key.pkey();
        EXPECT_EQ(key.loadFromString(c.pem), c.loads);
        if (c.loads) {
            EXPECT_NE(key.pkey(), before);
            EXPECT_EQ(m_log.count(), 0);
        } else {
            EXPECT_EQ(key.pkey(), before);
            EXPECT_TRUE(m_log.contains(QtCriticalMsg, "PEM_read_bio_PrivateKey failed."));
        }
    }
    // The prime's size in whole bytes: 384 / 8 = 48, and 521 bits rounded up to 66 bytes.
    EXPECT_EQ(load(ecTestKey("P-384").traditionalPem).primeSize(), 48);
    EXPECT_EQ(load(ecTestKey("P-521").pkcs8Pem).primeSize(), 66);
}

// OpenSSL's own pass-phrase prompt opens the controlling terminal. In a child whose terminal is a
// pseudo-terminal held here, the load must come back at once without a byte on it.
TEST_F(JwtTest, EncryptedKeyNeverPromptsOnTheTerminal)
{
    const QByteArray pem = encryptedPkcs8Pem(rsaTestKey(), "secret").toLatin1();
    int master = -1;
    // forkpty makes the new terminal the child's controlling one, so a prompt written there can be
    // read from master.
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrivateKey key;
        // _exit ends the child without running the destructors and exit handlers it inherited from
        // the test process. Status 0 means that the load was refused, as it should be.
        _exit(key.loadFromString(QString::fromLatin1(pem)) ? 1 : 0);
    }

    QByteArray written;
    int status = -1;
    bool exited = false;
    bool hungUp = false;
    QElapsedTimer clock;
    clock.start();
    while (!exited && clock.elapsed() < 20000) {
        // Once the child has closed its terminal, poll() returns at once; then only its exit is awaited.
        pollfd descriptor{master, POLLIN, 0};
        if (!hungUp && poll(&descriptor, 1, 50) > 0) {
            char buffer[256];
            // A hang-up without data counts as 0 bytes. This and a failed read both mean that the
            // child's side is closed.
            const ssize_t count = (descriptor.revents & POLLIN) != 0 ? read(master, buffer, sizeof(buffer)) : 0;
            if (count > 0)
                written.append(buffer, count);
            else
                hungUp = true;
        } else if (hungUp) {
            // Keeps the loop from spinning while just the exit is awaited.
            QThread::msleep(5);
        }
        // With WNOHANG the call returns 0 while the child still runs, so the time limit of the
        // loop holds.
        exited = waitpid(child, &status, WNOHANG) == child;
    }
    if (!exited) {
        // A child stuck at a prompt is killed and then waited for, so that it leaves no zombie
        // behind.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(master);
    EXPECT_TRUE(written.isEmpty()) << written.toStdString();
    ASSERT_TRUE(exited) << "the child waited for a pass phrase";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(OpenSslErrorTest, AppendsTheOldestQueuedErrorAndEmptiesTheQueue)
{
    PrivateKey key;
    LogCapture log;
    ASSERT_FALSE(key.loadFromString("not a key"));
    // The failed load has already reported and emptied OpenSSL's error queue, so this call finds
    // nothing queued and appends error code 0.
    const QString text = push_token_provider_impl::OpenSslError::formatErrorString("After.");
    EXPECT_EQ(text, QStringLiteral("After.\n  error:00000000:lib(0)::reason(0)"));
}
