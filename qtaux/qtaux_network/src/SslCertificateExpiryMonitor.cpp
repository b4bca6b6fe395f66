/*
 * Logs a warning when a watched certificate chain has expired or is about to, judging it by its
 * earliest expiry date. watch() stores the chain and starts a repeating timer whose ticks run the
 * same check, and clear() ends this. The decision itself is static and takes the current time as
 * an argument, so it works without an instance or a timer.
 */
#include "SslCertificateExpiryMonitor.h"

#include "GreenTimer.h"

#include <QDebug>
#include <QSslCertificate>

SslCertificateExpiryMonitor::SslCertificateExpiryMonitor(QObject* parent)
    : QObject(parent)
    , m_timer(new GreenTimer(this))
{
    m_timer->setInterval(kDefaultCheckIntervalMillis);
    m_timer->setSingleShot(false);
    connect(m_timer, &GreenTimer::timeout, this, &SslCertificateExpiryMonitor::check);
}

void SslCertificateExpiryMonitor::watch(const SslCertificateChain& chain, const QString& replaceHint)
{
    m_chain = chain;
    m_replaceHint = replaceHint;
    // check() reads the members, so they are set first.
    check();
    m_timer->start();
}

void SslCertificateExpiryMonitor::clear()
{
    m_timer->stop();
    m_chain = SslCertificateChain();
    m_replaceHint.clear();
}

void SslCertificateExpiryMonitor::setCheckIntervalInMillis(qint64 milliseconds)
{
    m_timer->setInterval(milliseconds);
    // Only a running timer is started again; a stopped one stays stopped until watch().
    if (m_timer->isActive())
        m_timer->start();
}

void SslCertificateExpiryMonitor::check()
{
    warnIfExpiring(m_chain, m_replaceHint, QDateTime::currentDateTimeUtc());
}

bool SslCertificateExpiryMonitor::warnIfExpiring(const SslCertificateChain& chain, const QString& replaceHint,
                                                 const QDateTime& now)
{
    const QDateTime expiry = earliestExpiry(chain);
    if (!expiry.isValid())
        return false;
    const QString date = expiry.toUTC().toString(Qt::ISODate);
    // Expiry at exactly this moment already counts as expired.
    if (expiry <= now) {
        qWarning().noquote() << QStringLiteral("SSL Certificate expired on %1; replace %2.").arg(date, replaceHint);
        return true;
    }
    if (expiry <= now.addDays(kWarningDays)) {
        // Whole days, rounded down: 36 hours are 129600 seconds and give 1, and less than a day
        // gives 0.
        const qint64 days = now.secsTo(expiry) / (24 * 3600);
        qWarning().noquote() << QStringLiteral("SSL Certificate expires in %1 days, on %2; replace %3.")
                                    .arg(QString::number(days), date, replaceHint);
        return true;
    }
    return false;
}

QDateTime SslCertificateExpiryMonitor::earliestExpiry(const SslCertificateChain& chain)
{
    QDateTime expiry;
    if (chain.isNull())
        return expiry;
    for (const QSslCertificate& certificate : chain.certificates()) {
        const QDateTime date = certificate.expiryDate();
        // The invalid starting value lets the first date in; after that only an earlier one
        // replaces it.
        if (!expiry.isValid() || date < expiry)
            expiry = date;
    }
    return expiry;
}
