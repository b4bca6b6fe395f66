#pragma once

#include <QByteArray>
#include <QString>

// The server's generated self-signed certificate and its private key, kept so that the server
// presents the same certificate after a restart. Stored as a server property; there is no
// default: without one the server generates a new certificate.
class SelfSignedSslCertificateOptions
{
public:
    // The null record.
    SelfSignedSslCertificateOptions() = default;
    SelfSignedSslCertificateOptions(const QByteArray& caCertificateInPem,
                                    const QByteArray& privateKeyInPem);

    bool isNull() const { return m_isNull; }
    const QByteArray& caCertificateInPem() const { return m_caCertificateInPem; }
    const QByteArray& privateKeyInPem() const { return m_privateKeyInPem; }

    // Empty for the null record, else two ByteArrays.
    QByteArray toByteArray() const;
    // Empty data gives the null record silently; unreadable data the null record after a
    // critical log line.
    static SelfSignedSslCertificateOptions fromByteArray(const QByteArray& data);

    // The certificate and the key by their lengths only.
    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_caCertificateInPem;
    QByteArray m_privateKeyInPem;
};
