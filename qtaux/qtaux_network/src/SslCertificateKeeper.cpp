/*
 * Chooses the certificate chain held in m_sslCertificateChain at start-up and swaps it later, when
 * the certificate files change or a self-signed certificate nears its end. start() either goes
 * straight to the self-signed chain or creates a watcher whose changed() leads to a load from the
 * files. A self-signed chain is put in force by setSelfSignedChainInForce(), which checks it for
 * renewal and runs the timer; a chain from the files stops the timer. Storing the self-signed
 * certificate is left to the subclass's virtual methods.
 */
#include "SslCertificateKeeper.h"

#include "CaCertificateLoader.h"
#include "GreenTimer.h"
#include "SslCertificateExpiryMonitor.h"
#include "SslCertificateFactory.h"
#include "SslCertificateWatcher.h"

#include <QDateTime>
#include <QDebug>
#include <QSslKey>

// The chain stays null and the timer idle until start(): the subclass's overrides cannot be
// reached from this constructor.
SslCertificateKeeper::SslCertificateKeeper(const SslArgs& args, QObject* parent)
    : QObject(parent)
    , m_sslArgs(args)
    , m_renewalTimer(new GreenTimer(this))
{
    m_renewalTimer->setInterval(kDefaultRenewalCheckIntervalMillis);
    m_renewalTimer->setSingleShot(false);
    connect(m_renewalTimer, &GreenTimer::timeout, this, &SslCertificateKeeper::onRenewalCheck);
}

// Restarts the timer only if it is already running, so a new interval does not begin renewal
// checks while a chain from the files is in force.
void SslCertificateKeeper::setRenewalCheckIntervalInMillis(qint64 milliseconds)
{
    m_renewalTimer->setInterval(milliseconds);
    if (m_renewalTimer->isActive())
        m_renewalTimer->start();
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
    // Emitted by hand so that the first load takes the same path as a later file change. Within
    // one thread the slot runs directly, so a chain has been chosen before start() returns.
    emit m_watcher->changed();
}

void SslCertificateKeeper::onSslCertificateFilesChanged()
{
    // A failed load ends early, without changed(), whenever some chain is in force, be it from the
    // files or self-signed.
    const SslCertificateChain loaded = m_watcher->reloadFromFiles();
    if (loaded.isNull() && !m_sslCertificateChain.isNull()) {
        // Files half replaced or broken: the running certificate serves until they load again.
        qCritical() << "Cannot load SSL Certificate from files; keeping the SSL Certificate in use.";
        return;
    }
    m_sslCertificateChain = loaded;
    // Null here means that no chain was in force before either, as on a first load that fails.
    if (m_sslCertificateChain.isNull()) {
        qCritical() << "Cannot load SSL Certificate from files; using self signed SSL Certificate instead.";
        setSelfSignedChainInForce(getOrCreateSelfSignedSslCertificate());
    } else {
        // The timer may still run from a self-signed chain that the files have now displaced.
        m_renewalTimer->stop();
    }
    emit changed();
}

void SslCertificateKeeper::setSelfSignedChainInForce(const SslCertificateChain& chain)
{
    // Assigned before the check below, which reads the expiry from this member and may replace it
    // at once.
    m_sslCertificateChain = chain;
    if (chain.isNull()) {
        m_renewalTimer->stop();
        return;
    }
    renewSelfSignedCertificateIfDue(m_clock());
    m_renewalTimer->start();
}

void SslCertificateKeeper::onRenewalCheck()
{
    if (renewSelfSignedCertificateIfDue(m_clock()))
        emit changed();
}

bool SslCertificateKeeper::renewSelfSignedCertificateIfDue(const QDateTime& now)
{
    const QDateTime expiry = SslCertificateExpiryMonitor::earliestExpiry(m_sslCertificateChain);
    // A certificate ending exactly at the limit is due: checked on 1 March, one that ends on 31
    // March at the same time of day is renewed, one ending a second later is not.
    if (!expiry.isValid() || expiry > now.addDays(kRenewalDays))
        return false;
    QStringList errors;
    const SslCertificateChain renewed = createSelfSignedCertificate(&errors);
    if (renewed.isNull()) {
        // The old one stays in force; its end is announced as for any other.
        qCritical() << "Cannot renew the self-signed SSL certificate. Errors:" << errors.join(QStringLiteral("; "));
        SslCertificateExpiryMonitor::warnIfExpiring(m_sslCertificateChain, selfSignedCertificateLocation(), now);
        return false;
    }
    // Reached only with a usable new chain, so a failed renewal leaves both the stored certificate
    // and the one in force as they were, and the next check tries again.
    storeSelfSignedCertificate(renewed.leafCertificate().toPem(), renewed.privateKey().toPem());
    m_sslCertificateChain = renewed;
    qWarning().noquote() << QStringLiteral("The self-signed SSL certificate %1 on %2; replaced by a new one valid until %3.")
                                .arg(expiry <= now ? QStringLiteral("expired") : QStringLiteral("expires"),
                                     expiry.toUTC().toString(Qt::ISODate),
                                     SslCertificateExpiryMonitor::earliestExpiry(renewed).toUTC().toString(Qt::ISODate));
    return true;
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

// Makes and stores only: putting the chain in force and signalling changed() stay with the caller.
// On failure nothing is stored.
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
