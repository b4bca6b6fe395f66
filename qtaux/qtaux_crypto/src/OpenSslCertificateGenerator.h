#pragma once

#include <QByteArray>
#include <QList>
#include <QSsl>
#include <QStringList>
#include <QtGlobal>

class SslCertificateChain;
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace qtaux_network_impl {

// One-shot worker: filled once, by either generate(), then read out with get().
class OpenSslCertificateGenerator
{
public:
    OpenSslCertificateGenerator();
    ~OpenSslCertificateGenerator();
    Q_DISABLE_COPY_MOVE(OpenSslCertificateGenerator)

    // A new key (RSA-4096 or EC secp384r1) and a self-signed certificate for it.
    bool generate(QSsl::KeyAlgorithm algorithm);
    // Certificates (leaf first) and the leaf's private key from PEM data.
    bool generate(const QByteArray& certificatePem, const QByteArray& privateKeyPem, const QByteArray& passPhrase);
    // Leaves *chain unchanged unless the generator holds a key and a certificate.
    void get(SslCertificateChain* chain) const;
    // The OpenSSL error lines of the calling thread; empties its error queue.
    QStringList getLastErrors() const;

private:
    bool isEmpty() const;

    QList<X509*> m_x509Certificates;
    EVP_PKEY* m_key;
};

}  // namespace qtaux_network_impl
