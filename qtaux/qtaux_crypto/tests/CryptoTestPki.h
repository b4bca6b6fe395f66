#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Throw-away certificates made with the openssl command in a test's temporary directory. Each
// certificate "<name>" is written as <name>.pem with its EC P-256 key in <name>.key.
class CryptoTestPki
{
public:
    explicit CryptoTestPki(const QString& dir);

    // Runs openssl with the arguments in the directory; true when it exited with 0.
    bool run(const QStringList& arguments);
    // A self-signed CA certificate.
    bool makeCa(const QString& name);
    // A certificate issued by an earlier one: an intermediate CA, or a server certificate for
    // 127.0.0.1 and localhost.
    bool issue(const QString& name, const QString& issuer, bool isCa);

    QString path(const QString& fileName) const;
    QByteArray read(const QString& fileName) const;
    bool write(const QString& fileName, const QByteArray& data) const;
    QString lastError() const { return m_lastError; }

private:
    QString m_dir;
    int m_nextSerial;
    QString m_lastError;
};
