/*
 * Holds the certificate paths and the key password as one record and renders it as text, with the
 * password reduced to whether it is empty.
 */
#include "SslArgs.h"

#include "ToStringHelper.h"

// This constructor makes the record non-null even when the paths are empty; only a
// default-constructed one is null.
SslArgs::SslArgs(const QString& certificateFilePath, const QString& privateKeyFilePath,
                 const QString& privateKeyPassword)
    : m_isNull(false)
    , m_certificateFilePath(certificateFilePath)
    , m_privateKeyFilePath(privateKeyFilePath)
    , m_privateKeyPassword(privateKeyPassword)
{
}

QString SslArgs::toString() const
{
    ToStringHelper helper(QStringLiteral("SslArgs"));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_certificateFilePath"), m_certificateFilePath);
    helper.append(QStringLiteral("m_privateKeyFilePath"), m_privateKeyFilePath);
    helper.append(QStringLiteral("m_privateKeyPassword.isEmpty()"), m_privateKeyPassword.isEmpty());
    return helper.toString();
}
