#pragma once

#include "SslArgs.h"
#include "SslCertificateChain.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class GreenTimer;
class SslCertificateWatcher;

// Decides the certificate chain of the listener: the chain of the certificate files when they
// are given and load, else a self-signed certificate made once and kept by the subclass (the
// server keeps it in its database), so that clients see the same one across restarts. The
// files are watched; every reload signals changed(), also one that falls back. The kept
// certificate, while in force, is renewed when it has expired or expires within
// kRenewalDays, at once and at every check (daily), and the renewal signals changed() too;
// the certificates of the files are never replaced.
class SslCertificateKeeper : public QObject
{
    Q_OBJECT

public:
    const SslCertificateChain& sslCertificateChain() const { return m_sslCertificateChain; }
    const SslArgs& sslArgs() const { return m_sslArgs; }
    // Null without certificate files.
    SslCertificateWatcher* watcher() const { return m_watcher; }
    static constexpr int kRenewalDays = 30;
    static constexpr qint64 kDefaultRenewalCheckIntervalMillis = 24LL * 3600 * 1000;
    void setRenewalCheckIntervalInMillis(qint64 milliseconds);
    // The time the renewal checks compare the certificate's end with (the system's UTC time).
    using Clock = std::function<QDateTime()>;
    void setClock(const Clock& clock) { m_clock = clock; }

    // The kept certificate, or a new one that is then kept.
    SslCertificateChain getOrCreateSelfSignedSslCertificate();
    // A new certificate, kept over the old one; the null chain when none can be made.
    SslCertificateChain recreateSelfSignedSslCertificate();

signals:
    void changed();

protected:
    SslCertificateKeeper(const SslArgs& args, QObject* parent);

    // Chooses the first chain; the subclass calls it at the end of its constructor. changed()
    // is emitted before anyone outside can have connected.
    void start();

    // False when no certificate was ever kept.
    virtual bool readSelfSignedCertificate(QByteArray* certificatePem, QByteArray* privateKeyPem) = 0;
    virtual void storeSelfSignedCertificate(const QByteArray& certificatePem, const QByteArray& privateKeyPem) = 0;
    // Completes "replace ..." in the expiry warning, naming where the certificate is kept.
    virtual QString selfSignedCertificateLocation() const = 0;
    // No certificate could be made: the listener would have none for TLS.
    virtual void onSelfSignedCertificateFailed(const QStringList& errors) = 0;
    virtual SslCertificateChain createSelfSignedCertificate(QStringList* errors);

private slots:
    void onSslCertificateFilesChanged();
    void onRenewalCheck();

private:
    void setSelfSignedChainInForce(const SslCertificateChain& chain);
    // Replaces the self-signed chain in force when it is due; true when it did.
    bool renewSelfSignedCertificateIfDue(const QDateTime& now);

    SslArgs m_sslArgs;
    SslCertificateChain m_sslCertificateChain;
    SslCertificateWatcher* m_watcher = nullptr;
    // Runs while the self-signed chain is in force; the watcher watches the files' chain.
    GreenTimer* m_renewalTimer;
    Clock m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};
