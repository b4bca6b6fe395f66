/*
 * Builds a token that is not null and describes it as text for diagnostics.
 */
#include "PushToken.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

PushToken::PushToken(const QByteArray& accessToken, const QDateTime& expiresAt)
    : m_isNull(false)
    , m_accessToken(accessToken)
    , m_expiresAt(expiresAt)
{
}

QString PushToken::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    // PushTokens::toString includes this text, so whatever is added here shows up there too. Keep
    // it to the size.
    helper.append(QStringLiteral("m_accessToken.size()"), QString::number(m_accessToken.size()));
    helper.append(QStringLiteral("m_expiresAt.toString()"), m_expiresAt.toString());
    return helper.toString();
}
