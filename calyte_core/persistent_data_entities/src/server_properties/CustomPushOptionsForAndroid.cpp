/*
 * Stores and restores the credentials of a Firebase project as one byte array, with a null flag
 * that separates an absent record from one whose strings are all empty. toByteArray() writes seven
 * strings by position, without names, and fromByteArray() reads them in the same order, so the two
 * must change together.
 */
#include "CustomPushOptionsForAndroid.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// Makes a non-null record even from seven empty strings; the default constructor is the one that
// leaves m_isNull true.
CustomPushOptionsForAndroid::CustomPushOptionsForAndroid(
    const QString& projectId, const QString& applicationId, const QString& apiKey,
    const QString& privateKeyId, const QString& privateKey, const QString& clientEmail,
    const QString& tokenUri)
    : m_isNull(false)
    , m_projectId(projectId)
    , m_applicationId(applicationId)
    , m_apiKey(apiKey)
    , m_privateKeyId(privateKeyId)
    , m_privateKey(privateKey)
    , m_clientEmail(clientEmail)
    , m_tokenUri(tokenUri)
{
}

QByteArray CustomPushOptionsForAndroid::toByteArray() const
{
    // The flag itself is not stored: null becomes empty data, which fromByteArray() turns back
    // into null.
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendString(m_projectId);
    args.appendString(m_applicationId);
    args.appendString(m_apiKey);
    args.appendString(m_privateKeyId);
    args.appendString(m_privateKey);
    args.appendString(m_clientEmail);
    args.appendString(m_tokenUri);
    return args.data();
}

CustomPushOptionsForAndroid CustomPushOptionsForAndroid::fromByteArray(const QByteArray& data)
{
    if (data.isEmpty())
        return CustomPushOptionsForAndroid();
    ArgReader reader(data);
    // Locals fix the order of the reads; calls written as constructor arguments could run in any
    // order and mix up the strings.
    const QString projectId = reader.nextString();
    const QString applicationId = reader.nextString();
    const QString apiKey = reader.nextString();
    const QString privateKeyId = reader.nextString();
    const QString privateKey = reader.nextString();
    const QString clientEmail = reader.nextString();
    const QString tokenUri = reader.nextString();
    // Checked once after the seven reads, so no partly filled record is returned.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return CustomPushOptionsForAndroid();
    }
    return CustomPushOptionsForAndroid(projectId, applicationId, apiKey, privateKeyId, privateKey,
                                       clientEmail, tokenUri);
}

QString CustomPushOptionsForAndroid::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_projectId"), m_projectId);
    helper.append(QStringLiteral("m_applicationId"), m_applicationId);
    // The API key and, below, the private key are reduced to character counts so that neither
    // reaches the text.
    helper.append(QStringLiteral("m_apiKey.size()"), QString::number(m_apiKey.size()));
    helper.append(QStringLiteral("m_privateKeyId"), m_privateKeyId);
    helper.append(QStringLiteral("m_privateKey.size()"), QString::number(m_privateKey.size()));
    helper.append(QStringLiteral("m_clientEmail"), m_clientEmail);
    helper.append(QStringLiteral("m_tokenUri"), m_tokenUri);
    return helper.toString();
}

bool CustomPushOptionsForAndroid::operator==(const CustomPushOptionsForAndroid& other) const
{
    // The keys are compared in full, so two records that print alike can still be unequal.
    return m_isNull == other.m_isNull && m_projectId == other.m_projectId
        && m_applicationId == other.m_applicationId && m_apiKey == other.m_apiKey
        && m_privateKeyId == other.m_privateKeyId && m_privateKey == other.m_privateKey
        && m_clientEmail == other.m_clientEmail && m_tokenUri == other.m_tokenUri;
}
