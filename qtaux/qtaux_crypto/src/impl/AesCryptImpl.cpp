/*
 * Seals and opens messages with AES-256 in counter mode. A sealed message is a random 16-byte
 * vector followed by ciphertext as long as the plaintext, so the receiver needs just the key to
 * open it. One context is made in the constructor and re-keyed by cipherData() for each message;
 * there is no lock around it, so calls on one object must not overlap.
 */
#include "AesCryptImpl.h"

#include "LogRateLimiter.h"
#include "OpenSslUtil.h"

#include <QDebug>
#include <limits>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qtaux_network_impl {

namespace {

constexpr int kIvLength = 16;
constexpr int kKeyLength = 32;
// Room beyond the message for whatever the final step may write; the unused part is cut off at the
// end.
constexpr int kSpareOutput = 32;

// Call it straight after the failing OpenSSL call: it takes the thread's latest error and empties
// the queue.
void report(const char* message)
{
    qCritical("%s", OpenSslUtil::takeLastErrorText(message).constData());
}

}  // namespace

AesCryptImpl::AesCryptImpl()
    : m_ctx(nullptr)
{
    // Has to precede the cipher set-up, which needs a provider that implements the algorithm.
    OpenSslUtil::loadDefaultProvider();
    m_ctx = EVP_CIPHER_CTX_new();
    if (m_ctx == nullptr) {
        report("Failed to create cipher context.");
        return;
    }
    // The cipher is chosen once; every call re-keys the context with its own key and vector.
    if (EVP_CipherInit_ex(m_ctx, EVP_aes_256_ctr(), nullptr, nullptr, nullptr, 0) != 1)
        report("Failed to init cipher context.");
}

AesCryptImpl::~AesCryptImpl()
{
    EVP_CIPHER_CTX_free(m_ctx);
}

bool AesCryptImpl::setPaddingEnabled(bool enabled)
{
    if (m_ctx == nullptr) {
        qCritical() << "m_ctx == nullptr";
        return false;
    }
    // Padding concerns block modes; in counter mode the setting is accepted and the output keeps
    // its length.
    if (EVP_CIPHER_CTX_set_padding(m_ctx, enabled ? 1 : 0) != 1) {
        report("Failed to set padding mode.");
        return false;
    }
    return true;
}

QByteArray AesCryptImpl::encrypt(const QByteArray& data, const QByteArray& key)
{
    return cipherData(data, key, true);
}

QByteArray AesCryptImpl::decrypt(const QByteArray& data, const QByteArray& key)
{
    return cipherData(data, key, false);
}

QByteArray AesCryptImpl::generateCryptKey()
{
    QByteArray key(kKeyLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyLength) != 1) {
        report("Failed to generate crypt key.");
        return QByteArray();
    }
    return key;
}

QByteArray AesCryptImpl::cipherData(const QByteArray& data, const QByteArray& key, bool encrypting)
{
    if (m_ctx == nullptr) {
        qCritical() << "m_ctx == nullptr";
        return QByteArray();
    }
    // Keys and sealed data come from peers (a datagram before its session's key, one cut short):
    // each line is bounded.
    if (key.size() != EVP_CIPHER_get_key_length(EVP_aes_256_ctr())) {
        static LogRateLimiter limiter(QStringLiteral("Cipher calls with a key of a wrong size"));
        if (limiter.allow())
            qCritical() << "Invalid crypt key size.";
        return QByteArray();
    }
    // A sealed message of exactly 16 bytes passes: it decrypts to an empty array with no log line,
    // so an empty result alone does not prove a failure.
    if (data.isEmpty() || (!encrypting && data.size() < kIvLength)) {
        static LogRateLimiter limiter(QStringLiteral("Cipher inputs too short"));
        if (limiter.allow())
            qCritical() << "Insufficient input data";
        return QByteArray();
    }
    // OpenSSL counts in int.
    if (data.size() > std::numeric_limits<int>::max() - kIvLength - kSpareOutput) {
        static LogRateLimiter limiter(QStringLiteral("Cipher inputs too large"));
        if (limiter.allow())
            qCritical() << "Input data too large:" << data.size();
        return QByteArray();
    }

    // Encrypting 100 bytes takes a 148-byte buffer and returns 116; decrypting those 116 takes 164
    // and returns 100.
    QByteArray output(data.size() + kIvLength + kSpareOutput, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    const unsigned char* iv = nullptr;
    const unsigned char* input = nullptr;
    int inputLength = 0;
    unsigned char* cipherOut = nullptr;
    if (encrypting) {
        // A repeated pair of key and vector would repeat the keystream, so each message draws a
        // new vector.
        if (RAND_bytes(out, kIvLength) != 1) {
            report("Failed to generate IV");
            return QByteArray();
        }
        iv = out;
        input = in;
        inputLength = int(data.size());
        cipherOut = out + kIvLength;
    } else {
        iv = in;
        input = in + kIvLength;
        inputLength = int(data.size()) - kIvLength;
        cipherOut = out;
    }

    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    // The null cipher keeps the one chosen in the constructor; the new key and vector also replace
    // the counter position left by the previous message.
    if (EVP_CipherInit_ex(m_ctx, nullptr, nullptr, keyBytes, iv, encrypting ? 1 : 0) != 1) {
        report("Failed to init context with key and IV.");
        return QByteArray();
    }
    int updateLength = 0;
    if (EVP_CipherUpdate(m_ctx, cipherOut, &updateLength, input, inputLength) != 1) {
        report("Failed to process data.");
        return QByteArray();
    }
    int finalLength = 0;
    if (EVP_CipherFinal_ex(m_ctx, cipherOut + updateLength, &finalLength) != 1) {
        report("Failed to pad data.");
        return QByteArray();
    }
    output.resize((encrypting ? kIvLength : 0) + updateLength + finalLength);
    return output;
}

}  // namespace qtaux_network_impl
