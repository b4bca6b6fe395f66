/*
 * Turns a certificate and its private key into one byte array for storage and back. The null flag
 * is not stored: null becomes empty data and empty data becomes null. Writing and reading share
 * one order, the certificate first.
 */
#include "SelfSignedSslCertificateOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// Non-null even when both arrays are empty; whether the key belongs to the certificate is not
// checked.
SelfSignedSslCertificateOptions::SelfSignedSslCertificateOptions(
    const QByteArray& caCertificateInPem, const QByteArray& privateKeyInPem)
    : m_isNull(false)
    , m_caCertificateInPem(caCertificateInPem)
    , m_privateKeyInPem(privateKeyInPem)
{
}

QByteArray SelfSignedSslCertificateOptions::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendByteArray(m_caCertificateInPem);
    args.appendByteArray(m_privateKeyInPem);
    return args.data();
}

SelfSignedSslCertificateOptions SelfSignedSslCertificateOptions::fromByteArray(
    const QByteArray& data)
{
    if (data.isEmpty())
        return SelfSignedSslCertificateOptions();
    ArgReader reader(data);
    const QByteArray caCertificateInPem = reader.nextByteArray();
    const QByteArray privateKeyInPem = reader.nextByteArray();
    // A failure in either read drops both values, so a certificate is not returned without its
    // key.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return SelfSignedSslCertificateOptions();
    }
    return SelfSignedSslCertificateOptions(caCertificateInPem, privateKeyInPem);
}

QString SelfSignedSslCertificateOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_caCertificateInPem.size()"),
                  QString::number(m_caCertificateInPem.size()));
    helper.append(QStringLiteral("m_privateKeyInPem.size()"),
                  QString::number(m_privateKeyInPem.size()));
    return helper.toString();
}
