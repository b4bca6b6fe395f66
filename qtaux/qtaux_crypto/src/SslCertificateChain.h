#pragma once

#include <QList>
#include <QMetaType>
#include <QSslCertificate>
#include <QSslKey>

// A TLS certificate chain, the server's own (leaf) certificate first, with the leaf's private key.
class SslCertificateChain
{
public:
    // The null chain.
    SslCertificateChain();
    SslCertificateChain(const QList<QSslCertificate>& certificates, const QSslKey& privateKey);

    bool isNull() const { return m_isNull; }
    const QList<QSslCertificate>& certificates() const { return m_certificates; }
    const QSslKey& privateKey() const { return m_privateKey; }
    // The first certificate, or a null certificate when there is none.
    QSslCertificate leafCertificate() const;

private:
    bool m_isNull;
    QList<QSslCertificate> m_certificates;
    QSslKey m_privateKey;
};

Q_DECLARE_METATYPE(SslCertificateChain)
