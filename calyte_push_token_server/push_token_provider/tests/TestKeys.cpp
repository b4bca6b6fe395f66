/*
 * Makes RSA and EC keys, writes them as PEM, and decodes and verifies what the signing code
 * produced. Keys are generated on first use and kept in function statics, so tests share them by
 * reference. A token goes through decodeToken; its RSA signature can go straight to
 * verifySignature, while an ECDSA one first passes through rawEcdsaToDer. pemSecrets supplies key
 * text for expectNoSecretsLogged to look for in the log.
 */
#include "TestKeys.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <string>

namespace {

struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

QString bioText(BIO* bio)
{
    char* data = nullptr;
    // The pointer leads into the BIO's own memory, which has no terminator, so the text is copied
    // by size while the BIO is alive.
    const long size = BIO_get_mem_data(bio, &data);
    return QString::fromLatin1(data, int(size));
}

TestKey makeKey(EVP_PKEY* key)
{
    TestKey result;
    // The owner takes over the key; result.key is a plain view that is valid while some copy of
    // the owner exists.
    result.owner.reset(key, EVP_PKEY_free);
    result.key = key;
    BioPtr pkcs8(BIO_new(BIO_s_mem()));
    BioPtr traditional(BIO_new(BIO_s_mem()));
    // The null cipher leaves both forms unencrypted. An RSA key gets the label "PRIVATE KEY" here
    // and "RSA PRIVATE KEY" in the traditional form.
    PEM_write_bio_PrivateKey(pkcs8.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_PrivateKey_traditional(traditional.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    result.pkcs8Pem = bioText(pkcs8.get());
    result.traditionalPem = bioText(traditional.get());
    return result;
}

}  // namespace

// The keys live as long as the process.
const TestKey& rsaTestKey()
{
    // The function is variadic and reads the bit count as size_t, so a plain int would have the
    // wrong type.
    static const TestKey key = makeKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048)));
    return key;
}

const TestKey& ecTestKey(const char* curve)
{
    // Map entries do not move when others are added, so references returned earlier stay valid.
    static std::map<std::string, TestKey> keys;
    auto it = keys.find(curve);
    // A key is generated only for a curve not yet in the map; later calls return the same key.
    if (it == keys.end())
        it = keys.emplace(curve, makeKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve))).first;
    return it->second;
}

QString encryptedPkcs8Pem(const TestKey& key, const char* passPhrase)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PKCS8PrivateKey(bio.get(), key.key, EVP_aes_256_cbc(), passPhrase, int(strlen(passPhrase)),
                                  nullptr, nullptr);
    return bioText(bio.get());
}

bool verifySignature(EVP_PKEY* key, const EVP_MD* digest, const QByteArray& data, const QByteArray& signature)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Compared with 1 because OpenSSL may also return negative values for errors, which would
    // count as true.
    return EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, key) == 1
           && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                               size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                               size_t(data.size()))
                  == 1;
}

QByteArray rawEcdsaToDer(const QByteArray& raw)
{
    // The two numbers have equal width: 64 bytes split into 32 and 32.
    const int half = int(raw.size() / 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.constData());
    ECDSA_SIG* signature = ECDSA_SIG_new();
    // ECDSA_SIG_set0 takes ownership of both numbers, so freeing the signature frees them as well.
    ECDSA_SIG_set0(signature, BN_bin2bn(bytes, half, nullptr), BN_bin2bn(bytes + half, half, nullptr));
    // A null pointer makes i2d_ECDSA_SIG allocate the buffer, which is why it is released with
    // OPENSSL_free after the copy.
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(signature, &der);
    QByteArray result(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    ECDSA_SIG_free(signature);
    return result;
}

DecodedToken decodeToken(const QString& token)
{
    DecodedToken decoded;
    // An unsigned token ending in "." still splits into three parts, the last one empty.
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return decoded;
    // Without the abort option, characters outside the alphabet would be skipped and a malformed
    // token would pass.
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors;
    const auto header = QByteArray::fromBase64Encoding(parts.at(0), options);
    const auto claims = QByteArray::fromBase64Encoding(parts.at(1), options);
    const auto signature = QByteArray::fromBase64Encoding(parts.at(2), options);
    if (!header || !claims || !signature)
        return decoded;
    // Valid means three decodable parts; a part that is not a JSON object still leaves its object
    // empty.
    decoded.isValid = true;
    // The encoded parts are kept because the signature covers exactly these bytes.
    decoded.encodedHeader = parts.at(0);
    decoded.encodedClaims = parts.at(1);
    decoded.encodedSignature = parts.at(2);
    decoded.header = QJsonDocument::fromJson(*header).object();
    decoded.claims = QJsonDocument::fromJson(*claims).object();
    decoded.signature = *signature;
    return decoded;
}

void expectNoSecretsLogged(const test_support::LogCapture& log, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        // Every text contains the empty string, so an empty secret would fail the check each time.
        if (!secret.isEmpty()) {
            EXPECT_FALSE(log.contains(secret)) << "logged: " << secret.toStdString();
        }
    }
}

QStringList pemSecrets(const TestKey& key)
{
    QStringList lines;
    // Both forms are needed: they wrap the same key differently, so their base64 lines differ.
    // Single lines also catch a key that was logged only in part.
    for (const QString& pem : {key.pkcs8Pem, key.traditionalPem}) {
        for (const QString& line : pem.split(QLatin1Char('\n'))) {
            // The BEGIN and END lines are not secret and may turn up in a log.
            if (!line.isEmpty() && !line.startsWith(QLatin1String("-----")))
                lines.append(line);
        }
    }
    return lines;
}
