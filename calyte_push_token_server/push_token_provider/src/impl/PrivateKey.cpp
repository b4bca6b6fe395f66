/*
 * Loads PEM text into an OpenSSL key through a memory BIO and finds the field size of an EC key.
 * loadFromString replaces the handle only after parsing has succeeded. primeSize goes from the key
 * to its group name, then to a curve number and a group, whose degree it rounds up to whole bytes.
 */
#include "PrivateKey.h"

#include "OpenSslError.h"

#include <QDebug>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

namespace push_token_provider_impl {

namespace {

// Without a callback OpenSSL asks for the pass phrase of an encrypted key on the controlling
// terminal, and a server started from a shell would wait there.
int noPassPhrase(char* /*buffer*/, int /*size*/, int /*rwflag*/, void* /*userData*/)
{
    // Reports a pass phrase of length zero and leaves the buffer alone.
    return 0;
}

struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

int curveNid(const char* groupName)
{
    // OBJ_txt2nid knows names such as "prime256v1"; the NIST form "P-256" needs the second lookup.
    const int nid = OBJ_txt2nid(groupName);
    return nid != NID_undef ? nid : EC_curve_nist2nid(groupName);
}

}  // namespace

bool PrivateKey::loadFromString(const QString& pemText)
{
    const std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    if (!bio) {
        qCritical() << OpenSslError::formatErrorString(QStringLiteral("Can't initialize private key BIO."));
        return false;
    }
    const QByteArray pem = pemText.toUtf8();
    if (BIO_write(bio.get(), pem.constData(), int(pem.size())) < int(pem.size())) {
        qCritical() << OpenSslError::formatErrorString(QStringLiteral("Can't write private key BIO."));
        return false;
    }
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassPhrase, nullptr);
    if (key == nullptr) {
        qCritical() << OpenSslError::formatErrorString(QStringLiteral("PEM_read_bio_PrivateKey failed."));
        return false;
    }
    // The deleter is given here because EVP_PKEY is an incomplete type. Other copies of this
    // handle go on sharing the old key.
    m_pkey.reset(key, EVP_PKEY_free);
    return true;
}

int PrivateKey::primeSize() const
{
    // A group name that does not fit makes the parameter call fail, and the result is then 0.
    char groupName[80];
    size_t groupNameLength = 0;
    if (m_pkey && EVP_PKEY_get_base_id(m_pkey.get()) == EVP_PKEY_EC
        && EVP_PKEY_get_utf8_string_param(m_pkey.get(), OSSL_PKEY_PARAM_GROUP_NAME, groupName, sizeof(groupName),
                                          &groupNameLength)
               == 1) {
        EC_GROUP* group = EC_GROUP_new_by_curve_name(curveNid(groupName));
        if (group != nullptr) {
            const int degree = EC_GROUP_get_degree(group);
            EC_GROUP_free(group);
            // Rounds up because a degree need not be a multiple of 8: 256 gives 32 and 384 gives
            // 48, but 521 gives 528 / 8 = 66.
            return (degree + 7) / 8;
        }
    }
    qWarning() << OpenSslError::formatErrorString(QStringLiteral("Key is not an Elliptic Curve key."));
    return 0;
}

}  // namespace push_token_provider_impl
