/*
 * Turns changes of either file into one changed() signal and loads the chain only when its owner
 * calls reloadFromFiles(). The loaded chain is returned rather than kept here; the expiry monitor
 * is given it after a successful load and cleared after a failed one.
 */
#include "SslCertificateWatcher.h"

#include "FileWatcher.h"
#include "SslCertificateExpiryMonitor.h"
#include "SslCertificateFactory.h"

#include <QDebug>
#include <QFileInfo>
#include <QStringList>

SslCertificateWatcher::SslCertificateWatcher(const QString& certificateFilePath, const QString& privateKeyFilePath,
                                             const QByteArray& privateKeyPassPhrase, QObject* parent)
    : QObject(parent)
    , m_certificateFilePath(certificateFilePath)
    , m_privateKeyFilePath(privateKeyFilePath)
    , m_privateKeyPassPhrase(privateKeyPassPhrase)
    , m_certificateFileWatcher(new FileWatcher(certificateFilePath, this))
    , m_privateKeyFileWatcher(new FileWatcher(privateKeyFilePath, this))
    , m_expiryMonitor(new SslCertificateExpiryMonitor(this))
{
    // A missing file is only warned about: its watcher stays in place, so creating the file later
    // is signalled like any other change.
    if (!m_certificateFileWatcher->isFileExist())
        qWarning() << "No SSL Certificate file:" << certificateFilePath;
    if (!m_privateKeyFileWatcher->isFileExist())
        qWarning() << "No SSL Private Key file:" << privateKeyFilePath;
    setCheckIntervalInMillis(kDefaultCheckIntervalMillis);
    // The files are watched separately, so replacing both can signal twice, and a load after the
    // first signal may meet a new certificate beside the old key.
    connect(m_certificateFileWatcher, &FileWatcher::fileEitherCreatedOrDeletedOrTouched, this,
            &SslCertificateWatcher::changed);
    connect(m_privateKeyFileWatcher, &FileWatcher::fileEitherCreatedOrDeletedOrTouched, this,
            &SslCertificateWatcher::changed);
}

void SslCertificateWatcher::setCheckIntervalInMillis(int milliseconds)
{
    m_certificateFileWatcher->setCheckIntervalInMillis(milliseconds);
    m_privateKeyFileWatcher->setCheckIntervalInMillis(milliseconds);
}

SslCertificateChain SslCertificateWatcher::reloadFromFiles()
{
    QStringList errors;
    // Both files are read anew each time, whichever of them changed, since certificate and key are
    // only usable together.
    const SslCertificateChain chain = SslCertificateFactory::createFromFile(m_certificateFilePath, m_privateKeyFilePath,
                                                                            m_privateKeyPassPhrase, &errors);
    if (chain.isNull()) {
        // The factory logs missing and unreadable files itself, but not a refused content.
        if (QFileInfo::exists(m_certificateFilePath) && QFileInfo::exists(m_privateKeyFilePath))
            qCritical() << "SSL Certificate or Private Key refused:" << errors.join(QStringLiteral("; "));
        qWarning() << "Failed to load SSL Certificate from files:" << m_certificateFilePath << m_privateKeyFilePath;
        m_expiryMonitor->clear();
        return chain;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the certificate path
    // is left as it is.
    m_expiryMonitor->watch(chain, QStringLiteral("the files \"%1\" and \"%2\"")
                                      .arg(m_certificateFilePath, m_privateKeyFilePath));
    return chain;
}
