#pragma once

#include "PrivateKey.h"

#include <QByteArray>

typedef struct evp_md_st EVP_MD;

namespace push_token_provider_impl {

class SigningAlgorithm
{
public:
    virtual ~SigningAlgorithm() = default;
    // The signature in its JWS form; empty on failure.
    virtual QByteArray sign(const QByteArray& data) = 0;

protected:
    // The signature as EVP_DigestSign gives it (DER for ECDSA); empty on failure, logged.
    static QByteArray digestSign(const EVP_MD* digest, const PrivateKey& key, const QByteArray& data);
};

// ES256, ES384 and ES512.
class ECDSA : public SigningAlgorithm
{
public:
    enum HashAlgorithms { Sha256 = 0, Sha384 = 1, Sha512 = 2 };

    explicit ECDSA(HashAlgorithms hashAlgorithm);

    void setPrivateKey(const PrivateKey& key) { m_privateKey = key; }
    QByteArray sign(const QByteArray& data) override;
    // The DER ECDSA-Sig-Value as r and s, each big-endian and left-padded with zero bytes to the
    // key's prime size. Empty when the DER does not decode or r or s does not fit that size.
    QByteArray unpack(const QByteArray& der) const;

private:
    const EVP_MD* m_digest;
    PrivateKey m_privateKey;
};

// RS256, RS384 and RS512 (PKCS #1 v1.5).
class RSA : public SigningAlgorithm
{
public:
    enum HashAlgorithms { Sha256 = 0, Sha384 = 1, Sha512 = 2 };

    explicit RSA(HashAlgorithms hashAlgorithm);

    void setPrivateKey(const PrivateKey& key) { m_privateKey = key; }
    QByteArray sign(const QByteArray& data) override;

private:
    const EVP_MD* m_digest;
    PrivateKey m_privateKey;
};

}  // namespace push_token_provider_impl
