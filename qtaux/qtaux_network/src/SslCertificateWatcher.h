#pragma once

#include "SslCertificateChain.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class FileWatcher;
class SslCertificateExpiryMonitor;

// Watches the certificate file and the key file (hourly by default) and loads the chain from
// them on request. A chain it loads is watched for its expiry until the next load.
class SslCertificateWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultCheckIntervalMillis = 3600 * 1000;

    SslCertificateWatcher(const QString& certificateFilePath, const QString& privateKeyFilePath,
                          const QByteArray& privateKeyPassPhrase, QObject* parent);

    // Polls both files at this interval after their next poll.
    void setCheckIntervalInMillis(int milliseconds);
    SslCertificateExpiryMonitor* expiryMonitor() const { return m_expiryMonitor; }

    // The chain of the two files, or the null chain.
    Q_INVOKABLE SslCertificateChain reloadFromFiles();

signals:
    // Once for every noticed creation, deletion or modification of either file.
    void changed();

private:
    QString m_certificateFilePath;
    QString m_privateKeyFilePath;
    QByteArray m_privateKeyPassPhrase;
    FileWatcher* m_certificateFileWatcher;
    FileWatcher* m_privateKeyFileWatcher;
    SslCertificateExpiryMonitor* m_expiryMonitor;
};
