#pragma once

#include <QString>

// The certificate files of the command line. Null when none was given: the server then uses its
// stored self-signed certificate.
class SslArgs
{
public:
    SslArgs() = default;
    SslArgs(const QString& certificateFilePath, const QString& privateKeyFilePath,
            const QString& privateKeyPassword);

    bool isNull() const { return m_isNull; }
    const QString& certificateFilePath() const { return m_certificateFilePath; }
    const QString& privateKeyFilePath() const { return m_privateKeyFilePath; }
    const QString& privateKeyPassword() const { return m_privateKeyPassword; }

    // Never holds the password.
    QString toString() const;

private:
    bool m_isNull = true;
    QString m_certificateFilePath;
    QString m_privateKeyFilePath;
    QString m_privateKeyPassword;
};
