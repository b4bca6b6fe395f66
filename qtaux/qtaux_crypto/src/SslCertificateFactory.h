#pragma once

#include "SslCertificateChain.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds the certificate chain of the server's TLS listener. Every failure gives the null chain;
// when errors is not null it is cleared and then receives the reasons.
class SslCertificateFactory
{
public:
    SslCertificateFactory() = delete;

    // A new RSA-4096 key and a self-signed certificate for it.
    static SslCertificateChain createSelfSignedCertificate(QStringList* errors);
    // PEM certificates (leaf first) and the leaf's PEM private key. An empty pass phrase offers
    // none, so an encrypted key then fails to load.
    static SslCertificateChain createFromPemData(const QByteArray& certificatePem, const QByteArray& privateKeyPem,
                                                 const QByteArray& passPhrase, QStringList* errors);
    static SslCertificateChain createFromFile(const QString& certificatePath, const QString& privateKeyPath,
                                              const QByteArray& passPhrase, QStringList* errors);
};
