/*
 * Collects certificates from Qt's present default configuration, the application resources and the
 * system bundle files, removes repeats and installs the list as the new default. The loaders for
 * resources and files both end in createCaCertificatesFromBundleData, which does the parsing. A
 * source that yields nothing is logged and adds an empty list, so the remaining sources still
 * count.
 */
#include "CaCertificateLoader.h"

#include "FileUtil.h"
#include "OpenSslUtil.h"
#include "OrderedSet.h"
#include "Resources.h"

#include <QDebug>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QStringList>

namespace {

// The conventional bundle path, and the one Debian installs.
const char* const kSystemBundlePaths[] = {
    "/etc/ssl/cert.pem",
    "/etc/ssl/certs/ca-certificates.crt",
};

}  // namespace

void CaCertificateLoader::loadExtraCaCertificates()
{
    OpenSslUtil::loadDefaultProvider();
    // This is a copy: nothing changes for new connections until setDefaultConfiguration is called
    // with it below.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();

    QList<QSslCertificate> certificates = configuration.caCertificates();
    certificates += createCaCertificatesFromAppResources();
    certificates += createCaCertificatesFromSystemBundle();

    // The same authority often occurs in several sources. If 300 certificates shrink to 160, the
    // message reports 140.
    const qsizetype before = certificates.size();
    OrderedSet<QSslCertificate>::removeDuplicates(&certificates);
    if (certificates.size() < before)
        qDebug() << before - certificates.size() << "duplicated ca-certificates ignored.";

    configuration.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    // Reads the default configuration back, so the number logged is what is really in force.
    qDebug() << QSslConfiguration::defaultConfiguration().caCertificates().size()
             << "ca-certificates are currently in the default SSL configuration.";
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromAppResources()
{
    const qtaux_network_impl::Resources& resources = qtaux_network_impl::Resources::global();
    const QList<QSslCertificate> certificates = createCaCertificatesFromBundleData(resources.rootStoreData());
    if (!certificates.isEmpty())
        qDebug() << certificates.size() << "created from app resources.";
    else
        qCritical() << "No ca-certificates created from app resources. SSL connections may not work properly.";
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromSystemBundle()
{
    QList<QSslCertificate> certificates;
    for (const char* path : kSystemBundlePaths) {
        const QString bundlePath = QString::fromLatin1(path);
        // A path that does not exist is passed over without a message, since a system need not
        // have both. If both exist their certificates are joined, and repeats go later in
        // loadExtraCaCertificates.
        if (QFileInfo(bundlePath).isFile())
            certificates += createCaCertificatesFromBundleFile(bundlePath);
    }
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleData(const QByteArray& data)
{
    // The format is not known beforehand, so both parsers run over the same data, and one that
    // finds nothing adds nothing.
    return QSslCertificate::fromData(data, QSsl::Pem) + QSslCertificate::fromData(data, QSsl::Der);
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleFile(const QString& path)
{
    QByteArray data;
    if (!FileUtil::readAll(path, &data)) {
        qWarning() << "Cannot read file:" << path;
        // An unreadable file counts as one without certificates, so the caller can append the
        // result unchecked.
        return {};
    }
    const QList<QSslCertificate> certificates = createCaCertificatesFromBundleData(data);
    if (!certificates.isEmpty())
        qDebug() << certificates.size() << "ca-certificates created from bundle bundle file:" << path;
    else
        qCritical() << "No ca-certificates created from bundle file:" << path;
    return certificates;
}
