/*
 * Signs bytes with an RSA or EC key. Both sign methods go through digestSign: RSA returns its
 * result as it is, while ECDSA passes the DER on to unpack, which makes the fixed-width form. The
 * key must be set before sign, since a null key fails. Errors are logged and reach the caller as
 * an empty array.
 */
#include "SigningAlgorithm.h"

#include "OpenSslError.h"

#include <QDebug>
#include <memory>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>

namespace push_token_provider_impl {

namespace {

// Both HashAlgorithms enums use the same numbers, so one function serves both; Sha256, which is 0,
// takes the default branch.
const EVP_MD* digestOf(int hashAlgorithm)
{
    switch (hashAlgorithm) {
    case 1:
        return EVP_sha384();
    case 2:
        return EVP_sha512();
    default:
        return EVP_sha256();
    }
}

// Call it straight after the OpenSSL call that failed, because it reports from the thread's error
// queue and empties it.
QByteArray failed(const char* message)
{
    qWarning() << OpenSslError::formatErrorString(QString::fromLatin1(message));
    return QByteArray();
}

struct MdContextDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

struct SignatureDeleter
{
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};

}  // namespace

QByteArray SigningAlgorithm::digestSign(const EVP_MD* digest, const PrivateKey& key, const QByteArray& data)
{
    const std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
    if (!context)
        return failed("Can't create context.");
    if (EVP_DigestInit_ex(context.get(), digest, nullptr) != 1)
        return failed("Can't initialize context.");
    // The null test comes first so that no null key reaches OpenSSL.
    if (key.isNull() || EVP_DigestSignInit(context.get(), nullptr, digest, nullptr, key.pkey()) != 1)
        return failed("Can't init sign context.");
    if (EVP_DigestSignUpdate(context.get(), data.constData(), size_t(data.size())) != 1)
        return failed("Can't sign data.");
    size_t length = 0;
    // With a null buffer this only asks for the largest possible size; the second call signs.
    if (EVP_DigestSignFinal(context.get(), nullptr, &length) != 1)
        return failed("Can't sign data.");
    if (length == 0)
        return QByteArray();
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSignFinal(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length) != 1)
        return failed("Can't sign data.");
    // The second call sets the real length. A P-256 signature may take up to 72 bytes of DER but
    // often takes 70 or 71, and the spare bytes must go.
    signature.truncate(qsizetype(length));
    return signature;
}

ECDSA::ECDSA(HashAlgorithms hashAlgorithm)
    : m_digest(digestOf(hashAlgorithm))
{
}

QByteArray ECDSA::sign(const QByteArray& data)
{
    const QByteArray der = digestSign(m_digest, m_privateKey, data);
    // An empty result has already been logged by digestSign, so it is not decoded and logged
    // again.
    return der.isEmpty() ? der : unpack(der);
}

QByteArray ECDSA::unpack(const QByteArray& der) const
{
    // d2i_ECDSA_SIG moves the pointer it is given, hence a separate variable.
    const auto* input = reinterpret_cast<const unsigned char*>(der.constData());
    const std::unique_ptr<ECDSA_SIG, SignatureDeleter> signature(d2i_ECDSA_SIG(nullptr, &input, long(der.size())));
    // Both numbers stay owned by the signature object and must not be freed or used after it.
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    if (signature)
        ECDSA_SIG_get0(signature.get(), &r, &s);
    if (r == nullptr || s == nullptr)
        return failed("Can't unpack DER-encoded signature.");

    // This is 0 for a key that is not EC, so any nonzero r or s then fails the length check below.
    const int primeSize = m_privateKey.primeSize();
    const int rLength = BN_num_bytes(r);
    const int sLength = BN_num_bytes(s);
    if (rLength > primeSize || sLength > primeSize) {
        // Cannot happen for a signature made with the key itself; a result cut to size would be
        // a wrong signature, so there is none.
        qWarning() << OpenSslError::formatErrorString(
            QStringLiteral("Signature param sizes are inconsistent with the field prime size (p: %1, r: %2, s: %3).")
                .arg(primeSize)
                .arg(rLength)
                .arg(sLength));
        return QByteArray();
    }
    QByteArray raw(qsizetype(2 * primeSize), '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    // BN_bn2bin writes no leading zeros, so each number is placed against the end of its half.
    // With a prime size of 32 and an r of 31 bytes, r starts at offset 1 and byte 0 stays zero; a
    // 32-byte s starts at 32.
    BN_bn2bin(r, out + primeSize - rLength);
    BN_bn2bin(s, out + 2 * primeSize - sLength);
    return raw;
}

RSA::RSA(HashAlgorithms hashAlgorithm)
    : m_digest(digestOf(hashAlgorithm))
{
}

QByteArray RSA::sign(const QByteArray& data)
{
    return digestSign(m_digest, m_privateKey, data);
}

}  // namespace push_token_provider_impl
