/*
 * Renders the multimap as text, visiting each user id once and then that id's lists.
 */
#include "PingTimes.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

QString PingTimes::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    // keys() would repeat a user with two sessions, and both lists would then be printed twice.
    const QList<qint64> userIds = m_userIdToRoundTripTimes.uniqueKeys();
    for (const qint64 userId : userIds) {
        const QString label = QString::number(userId);
        for (const QList<short>& roundTripTimes : m_userIdToRoundTripTimes.values(userId))
            helper.append(label, roundTripTimes);
    }
    return helper.toString();
}
