#pragma once

#include "SslCertificateChain.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class GreenTimer;

// Announces a certificate chain that has expired or expires soon, when it is watched and then
// once a day, with a hint naming what the operator should replace. Nothing is replaced.
class SslCertificateExpiryMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWarningDays = 30;
    static constexpr qint64 kDefaultCheckIntervalMillis = 24LL * 3600 * 1000;

    explicit SslCertificateExpiryMonitor(QObject* parent);

    // Checks at once and from now on at every interval. replaceHint completes "replace ...",
    // e.g. the files "a.pem" and "a.key".
    void watch(const SslCertificateChain& chain, const QString& replaceHint);
    void clear();
    void setCheckIntervalInMillis(qint64 milliseconds);

    // Logs the warning for the certificate of the chain that expires first, when it expires
    // within kWarningDays of now; true when it did.
    static bool warnIfExpiring(const SslCertificateChain& chain, const QString& replaceHint, const QDateTime& now);
    // The end of the certificate of the chain that expires first; invalid for an empty chain.
    static QDateTime earliestExpiry(const SslCertificateChain& chain);

private:
    void check();

    GreenTimer* m_timer;
    SslCertificateChain m_chain;
    QString m_replaceHint;
};
