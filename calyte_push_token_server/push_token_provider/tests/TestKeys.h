#pragma once

#include "LogCapture.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_md_st EVP_MD;

// Signing keys made once per test process, in their PEM forms, with OpenSSL checks of what the
// code under test signed.
struct TestKey
{
    std::shared_ptr<EVP_PKEY> owner;
    EVP_PKEY* key = nullptr;
    QString pkcs8Pem;
    QString traditionalPem;
};

const TestKey& rsaTestKey();
// "P-256", "P-384" or "P-521".
const TestKey& ecTestKey(const char* curve);
QString encryptedPkcs8Pem(const TestKey& key, const char* passPhrase);

bool verifySignature(EVP_PKEY* key, const EVP_MD* digest, const QByteArray& data, const QByteArray& signature);
// The JWS r||s form back into the DER ECDSA-Sig-Value OpenSSL verifies.
QByteArray rawEcdsaToDer(const QByteArray& raw);

struct DecodedToken
{
    bool isValid = false;
    QByteArray encodedHeader;
    QByteArray encodedClaims;
    QByteArray encodedSignature;
    QJsonObject header;
    QJsonObject claims;
    QByteArray signature;
    QByteArray signingInput() const { return encodedHeader + '.' + encodedClaims; }
};
DecodedToken decodeToken(const QString& token);

// Each secret is a text that must not be found in any captured message: the base64 lines of the
// keys' PEM forms, assertions, access tokens.
void expectNoSecretsLogged(const test_support::LogCapture& log, const QStringList& secrets);
QStringList pemSecrets(const TestKey& key);
