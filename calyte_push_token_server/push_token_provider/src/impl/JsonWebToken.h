#pragma once

#include "PrivateKey.h"
#include "SigningAlgorithm.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

namespace push_token_provider_impl {

// A JSON Web Token in the JWS compact serialisation, signed with an ECDSA or RSA key.
class JsonWebToken
{
public:
    enum Algorithm { None = 0, ES256 = 1, ES384 = 2, ES512 = 3, RS256 = 4, RS384 = 5, RS512 = 6 };

    // No algorithm, the header {"typ": "JWT"} and no claims.
    JsonWebToken();

    // Also sets the header's "alg", which is absent until then.
    void setAlgorithm(Algorithm algorithm);
    void setKeyId(const QString& keyId);
    void setIssuer(const QString& issuer);
    void setAudience(const QString& audience);
    void setIssuedAt(qint64 seconds);
    void setExpirationTime(qint64 seconds);
    void setPayloadClaim(const QString& name, const QJsonValue& value);

    // header.claims.signature; empty when a signing algorithm fails. With None the signature
    // part is empty and the token ends in ".".
    QString createToken(const PrivateKey& key) const;
    QString createSignedToken(const QString& encodedHeader, const QString& encodedClaims,
                              const PrivateKey& key) const;
    QString createSignature(const QString& signingInput, const PrivateKey& key) const;

    static QString toString(Algorithm algorithm);
    // Compact JSON in base64url without padding.
    static QString toBase64(const QJsonObject& object);
    // None for None and for numbers that name no algorithm.
    static std::unique_ptr<SigningAlgorithm> createSigningAlgorithm(Algorithm algorithm, const PrivateKey& key);

private:
    Algorithm m_algorithm;
    QJsonObject m_header;
    QJsonObject m_claims;
};

}  // namespace push_token_provider_impl
