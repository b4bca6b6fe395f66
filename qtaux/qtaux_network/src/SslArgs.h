#pragma once

#include <QString>

// The certificate and key files named on the command line. The null value means that none were
// given.
class SslArgs
{
public:
    SslArgs() = default;
    SslArgs(const QString& certificateFilePath, const QString& privateKeyFilePath, const QString& privateKeyPassword);

    bool isNull() const { return m_isNull; }
    const QString& certificateFilePath() const { return m_certificateFilePath; }
    const QString& privateKeyFilePath() const { return m_privateKeyFilePath; }
    const QString& privateKeyPassword() const { return m_privateKeyPassword; }

    // Leaves the password out.
    QString toString() const;

private:
    bool m_isNull = true;
    QString m_certificateFilePath;
    QString m_privateKeyFilePath;
    QString m_privateKeyPassword;
};
