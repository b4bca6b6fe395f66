/*
 * Holds the push choice as a flag and a set of status numbers, and converts it to and from a
 * positional blob. The values carry no keys, so writer and reader must both handle the flag first
 * and the list second. Unusable input turns into the default choice, with pushes on, rather than
 * into an error for the caller.
 */
#include "UserPushNotificationOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

UserPushNotificationOptions::UserPushNotificationOptions()
    : m_isPushNotificationsEnabled(true)
    , m_presenceStatusesWithPushEnabled(QList<qint8>{2, 3, 5, 6, 7})
{
}

UserPushNotificationOptions::UserPushNotificationOptions(bool isPushNotificationsEnabled,
                                                         const FlatSet<qint8>& presenceStatusesWithPushEnabled)
    : m_isPushNotificationsEnabled(isPushNotificationsEnabled)
    , m_presenceStatusesWithPushEnabled(presenceStatusesWithPushEnabled)
{
}

QByteArray UserPushNotificationOptions::toByteArray() const
{
    ArgList args;
    args.appendBool(m_isPushNotificationsEnabled);
    args.appendInt8List(m_presenceStatusesWithPushEnabled.toList());
    return args.data();
}

UserPushNotificationOptions UserPushNotificationOptions::fromByteArray(const QByteArray& data)
{
    if (data.isEmpty())
        return UserPushNotificationOptions();
    ArgReader reader(data);
    const bool isEnabled = reader.nextBool();
    const QList<qint8> statuses = reader.nextInt8List();
    // One check after both reads relies on the reader keeping an error from either. The values
    // read so far are dropped whole, so a readable false flag before a broken list still gives
    // pushes enabled.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return UserPushNotificationOptions();
    }
    return UserPushNotificationOptions(isEnabled, FlatSet<qint8>(statuses));
}

QString UserPushNotificationOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isPushNotificationsEnabled"), m_isPushNotificationsEnabled);
    helper.append(QStringLiteral("m_presenceStatusesWithPushEnabled"), m_presenceStatusesWithPushEnabled);
    return helper.toString();
}
