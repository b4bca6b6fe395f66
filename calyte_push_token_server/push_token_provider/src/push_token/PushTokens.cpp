/*
 * Pairs the two access tokens and describes them as text. The description nests the text of each
 * token, so what may be shown of a token is decided in PushToken::toString.
 */
#include "PushTokens.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

PushTokens::PushTokens(const PushToken& apnsPushToken, const PushToken& fcmPushToken)
    : m_apnsPushToken(apnsPushToken)
    , m_fcmPushToken(fcmPushToken)
{
}

QString PushTokens::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("isNull()"), isNull());
    helper.append(QStringLiteral("m_apnsPushToken.toString()"), m_apnsPushToken.toString());
    helper.append(QStringLiteral("m_fcmPushToken.toString()"), m_fcmPushToken.toString());
    return helper.toString();
}
