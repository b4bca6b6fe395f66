// PEM certificate chains with their private key, and CA bundles: the input is split at its
// first two zero bytes into certificates, key and pass phrase.
#include "CaCertificateLoader.h"
#include "FuzzSupport.h"
#include "SslCertificateFactory.h"

#include <QList>

QList<QByteArray> fuzzSeeds()
{
    QStringList errors;
    const SslCertificateChain chain = SslCertificateFactory::createSelfSignedCertificate(&errors);
    QByteArray certificates;
    for (const QSslCertificate& certificate : chain.certificates())
        certificates += certificate.toPem();
    const QByteArray key = chain.privateKey().toPem();
    const QByteArray encryptedKey = chain.privateKey().toPem("secret");
    return {certificates + '\0' + key, certificates + '\0' + encryptedKey + '\0' + "secret", certificates};
}

void fuzzOne(const QByteArray& data)
{
    const QList<QByteArray> parts = data.split('\0');
    QStringList errors;
    SslCertificateFactory::createFromPemData(parts.value(0), parts.value(1), parts.value(2), &errors);
    CaCertificateLoader::createCaCertificatesFromBundleData(parts.value(0));
}
