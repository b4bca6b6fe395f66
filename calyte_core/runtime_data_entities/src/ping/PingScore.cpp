/*
 * Renders a score as text, both numbers in decimal under their field names, latency before jitter.
 */
#include "PingScore.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

QString PingScore::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_latencyInMillis"), QString::number(m_latencyInMillis));
    helper.append(QStringLiteral("m_jitterInMillis"), QString::number(m_jitterInMillis));
    return helper.toString();
}
