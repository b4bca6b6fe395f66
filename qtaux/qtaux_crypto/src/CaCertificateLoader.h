#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

// Widens the CA certificates of Qt's default TLS configuration, which the server's outgoing TLS
// connections verify their peers against, by those compiled into the program and those of the
// system's PEM bundle files.
class CaCertificateLoader
{
public:
    CaCertificateLoader() = delete;

    // Start-up step, on the main thread before any TLS client is created.
    static void loadExtraCaCertificates();

    static QList<QSslCertificate> createCaCertificatesFromAppResources();
    static QList<QSslCertificate> createCaCertificatesFromSystemBundle();
    // PEM certificates first, then DER ones.
    static QList<QSslCertificate> createCaCertificatesFromBundleData(const QByteArray& data);
    static QList<QSslCertificate> createCaCertificatesFromBundleFile(const QString& path);
};
