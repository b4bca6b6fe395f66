#include "SslCertificateKeeper.h"

#include "CaCertificateLoader.h"
#include "SslCertificateExpiryMonitor.h"
#include "SslCertificateFactory.h"
#include "SslCertificateWatcher.h"

#include <QDebug>
#include <QSslKey>

SslCertificateKeeper::SslCertificateKeeper(const SslArgs& args, QObject* parent)
    : QObject(parent)
    , m_sslArgs(args)
    , m_expiryMonitor(new SslCertificateExpiryMonitor(this))
{
}

void SslCertificateKeeper::start()
{
    // For the server's outgoing TLS connections, not for the listener.
    CaCertificateLoader::loadExtraCaCertificates();
    if (m_sslArgs.isNull()) {
        setSelfSignedChainInForce(getOrCreateSelfSignedSslCertificate());
        return;
    }
    m_watcher = new SslCertificateWatcher(m_sslArgs.certificateFilePath(), m_sslArgs.privateKeyFilePath(),
                                          m_sslArgs.privateKeyPassword().toUtf8(), this);
    connect(m_watcher, &SslCertificateWatcher::changed, this, &SslCertificateKeeper::onSslCertificateFilesChanged);
    emit m_watcher->changed();
}

void SslCertificateKeeper::onSslCertificateFilesChanged()
{
    m_sslCertificateChain = m_watcher->reloadFromFiles();
    if (m_sslCertificateChain.isNull()) {
        qCritical() << "Cannot load SSL Certificate from files; using self signed SSL Certificate instead.";
        setSelfSignedChainInForce(getOrCreateSelfSignedSslCertificate());
    } else {
        m_expiryMonitor->clear();
    }
    emit changed();
}

void SslCertificateKeeper::setSelfSignedChainInForce(const SslCertificateChain& chain)
{
    m_sslCertificateChain = chain;
    if (chain.isNull())
        m_expiryMonitor->clear();
    else
        m_expiryMonitor->watch(chain, selfSignedCertificateLocation());
}

SslCertificateChain SslCertificateKeeper::getOrCreateSelfSignedSslCertificate()
{
    QByteArray certificatePem;
    QByteArray privateKeyPem;
    if (!readSelfSignedCertificate(&certificatePem, &privateKeyPem))
        return recreateSelfSignedSslCertificate();
    qDebug() << "Reading the saved self-signed SSL certificate from local storage...";
    const SslCertificateChain chain =
        SslCertificateFactory::createFromPemData(certificatePem, privateKeyPem, QByteArray(), nullptr);
    if (chain.isNull()) {
        qCritical() << "Invalid self-signed SSL certificate from local storage. Creating new one.";
        return recreateSelfSignedSslCertificate();
    }
    qInfo() << "The saved self-signed SSL certificate successfully read from local storage.";
    return chain;
}

SslCertificateChain SslCertificateKeeper::recreateSelfSignedSslCertificate()
{
    qDebug() << "Creating a new self-signed SSL certificate...";
    QStringList errors;
    const SslCertificateChain chain = createSelfSignedCertificate(&errors);
    if (chain.isNull()) {
        qCritical() << "Cannot create self-signed SSL certificate. Errors:" << errors.join(QStringLiteral("; "));
        onSelfSignedCertificateFailed(errors);
        return chain;
    }
    storeSelfSignedCertificate(chain.leafCertificate().toPem(), chain.privateKey().toPem());
    qDebug() << "A new self-signed SSL certificate created successfully.";
    return chain;
}

SslCertificateChain SslCertificateKeeper::createSelfSignedCertificate(QStringList* errors)
{
    return SslCertificateFactory::createSelfSignedCertificate(errors);
}
