/*
 * Builds a signed token from two JSON objects. The setters fill the header and the claims;
 * createToken encodes both, joins them with a dot, signs that text and appends the signature. The
 * signer is made anew for each signature from the algorithm and the key passed in, so the token
 * object holds no key. Call setAlgorithm before createToken: the algorithm starts as None, which
 * gives an unsigned token.
 */
#include "JsonWebToken.h"

#include <QJsonDocument>

namespace push_token_provider_impl {

namespace {

// Used for all three token parts. A 64-byte ES256 signature becomes 86 characters; ordinary base64
// would add "==" to make 88.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Works on the concrete signer type because setPrivateKey is not part of SigningAlgorithm; the
// result is handed out as the base type.
template <typename Signer>
std::unique_ptr<SigningAlgorithm> makeSigner(typename Signer::HashAlgorithms hash, const PrivateKey& key)
{
    auto signer = std::make_unique<Signer>(hash);
    signer->setPrivateKey(key);
    return signer;
}

}  // namespace

JsonWebToken::JsonWebToken()
    : m_algorithm(None)
    , m_header{{QStringLiteral("typ"), QStringLiteral("JWT")}}
{
}

void JsonWebToken::setAlgorithm(Algorithm algorithm)
{
    m_algorithm = algorithm;
    // Inserting replaces an earlier "alg", so the header and m_algorithm stay in step when this is
    // called again.
    m_header.insert(QStringLiteral("alg"), toString(algorithm));
}

void JsonWebToken::setKeyId(const QString& keyId)
{
    m_header.insert(QStringLiteral("kid"), keyId);
}

void JsonWebToken::setIssuer(const QString& issuer)
{
    m_claims.insert(QStringLiteral("iss"), issuer);
}

void JsonWebToken::setAudience(const QString& audience)
{
    m_claims.insert(QStringLiteral("aud"), audience);
}

void JsonWebToken::setIssuedAt(qint64 seconds)
{
    m_claims.insert(QStringLiteral("iat"), seconds);
}

void JsonWebToken::setExpirationTime(qint64 seconds)
{
    m_claims.insert(QStringLiteral("exp"), seconds);
}

// Writes to the same object as the named setters, so a claim called "iss" or "exp" replaces
// theirs, and the last call wins.
void JsonWebToken::setPayloadClaim(const QString& name, const QJsonValue& value)
{
    m_claims.insert(name, value);
}

QString JsonWebToken::createToken(const PrivateKey& key) const
{
    return createSignedToken(toBase64(m_header), toBase64(m_claims), key);
}

QString JsonWebToken::createSignedToken(const QString& encodedHeader, const QString& encodedClaims,
                                        const PrivateKey& key) const
{
    // The signature covers the encoded text, not the JSON, so exactly this string must go into the
    // token.
    const QString signingInput = encodedHeader + QLatin1Char('.') + encodedClaims;
    const QString signature = createSignature(signingInput, key);
    // createSignature gives an empty string both for None and for a failed signing; the algorithm
    // tells the two apart.
    if (signature.isEmpty() && m_algorithm != None)
        return QString();
    return signingInput + QLatin1Char('.') + signature;
}

QString JsonWebToken::createSignature(const QString& signingInput, const PrivateKey& key) const
{
    const std::unique_ptr<SigningAlgorithm> signer = createSigningAlgorithm(m_algorithm, key);
    if (!signer)
        return QString();
    return QString::fromLatin1(signer->sign(signingInput.toUtf8()).toBase64(kBase64Url));
}

QString JsonWebToken::toString(Algorithm algorithm)
{
    switch (algorithm) {
    case ES256:
        return QStringLiteral("ES256");
    case ES384:
        return QStringLiteral("ES384");
    case ES512:
        return QStringLiteral("ES512");
    case RS256:
        return QStringLiteral("RS256");
    case RS384:
        return QStringLiteral("RS384");
    case RS512:
        return QStringLiteral("RS512");
    default:
        return QStringLiteral("none");
    }
}

QString JsonWebToken::toBase64(const QJsonObject& object)
{
    // The header {"typ":"JWT"} is 13 bytes and gives the 18 characters eyJ0eXAiOiJKV1QifQ.
    return QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(kBase64Url));
}

std::unique_ptr<SigningAlgorithm> JsonWebToken::createSigningAlgorithm(Algorithm algorithm, const PrivateKey& key)
{
    switch (algorithm) {
    case ES256:
        return makeSigner<ECDSA>(ECDSA::Sha256, key);
    case ES384:
        return makeSigner<ECDSA>(ECDSA::Sha384, key);
    case ES512:
        return makeSigner<ECDSA>(ECDSA::Sha512, key);
    case RS256:
        return makeSigner<RSA>(RSA::Sha256, key);
    case RS384:
        return makeSigner<RSA>(RSA::Sha384, key);
    case RS512:
        return makeSigner<RSA>(RSA::Sha512, key);
    default:
        return nullptr;
    }
}

}  // namespace push_token_provider_impl
