/*
 * Packs the push settings into an ArgList for storage and reads them back, from the current
 * six-item form or the older one-item form. The null flag is not among the items, so a null record
 * written and read back is a non-null one with its four switches off. Null thus comes out of
 * fromByteArray only for unreadable data, while defaultValue is a filled record with push on.
 */
#include "ServerPushNotificationOptions.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

ServerPushNotificationOptions::ServerPushNotificationOptions(
    bool isPushNotificationsEnabledForAndroid, bool isPushNotificationsEnabledForIOS,
    bool isUseCustomPushOptionsForAndroid, bool isUseCustomPushOptionsForIOS,
    const CustomPushOptionsForAndroid& customPushOptionsForAndroid,
    const CustomPushOptionsForIOS& customPushOptionsForIOS)
    : m_isNull(false)
    , m_isPushNotificationsEnabledForAndroid(isPushNotificationsEnabledForAndroid)
    , m_isPushNotificationsEnabledForIOS(isPushNotificationsEnabledForIOS)
    , m_isUseCustomPushOptionsForAndroid(isUseCustomPushOptionsForAndroid)
    , m_isUseCustomPushOptionsForIOS(isUseCustomPushOptionsForIOS)
    , m_customPushOptionsForAndroid(customPushOptionsForAndroid)
    , m_customPushOptionsForIOS(customPushOptionsForIOS)
{
}

const ServerPushNotificationOptions& ServerPushNotificationOptions::defaultValue()
{
    static const ServerPushNotificationOptions options(
        true, true, false, false, CustomPushOptionsForAndroid(), CustomPushOptionsForIOS());
    return options;
}

FirebaseOptions ServerPushNotificationOptions::toFirebaseOptions() const
{
    // Only the use switch decides; whether push is enabled for Android is not looked at. The
    // private key, its id, the client e-mail and the token URI stay out of the result.
    if (!m_isUseCustomPushOptionsForAndroid)
        return FirebaseOptions(QString(), QString(), QString());
    return FirebaseOptions(m_customPushOptionsForAndroid.projectId(),
                           m_customPushOptionsForAndroid.applicationId(),
                           m_customPushOptionsForAndroid.apiKey());
}

void ServerPushNotificationOptions::setPrivateKeyInCustomPushOptionsForAndroid(
    const QString& privateKey, ServerPushNotificationOptions* options)
{
    if (options == nullptr) {
        qCritical() << "options is null";
        return;
    }
    const CustomPushOptionsForAndroid& old = options->m_customPushOptionsForAndroid;
    // old refers to the very member assigned below, so the new record, with only the key replaced,
    // is finished before the assignment.
    const CustomPushOptionsForAndroid android(old.projectId(), old.applicationId(), old.apiKey(),
                                              old.privateKeyId(), privateKey, old.clientEmail(),
                                              old.tokenUri());
    options->m_customPushOptionsForAndroid = android;
    // A null options record becomes non-null here too, with its four switches still off.
    options->m_isNull = false;
}

QByteArray ServerPushNotificationOptions::toByteArray() const
{
    ArgList args;
    // The order is the stored format: fromByteArray tells the items apart by position alone.
    args.appendBool(m_isPushNotificationsEnabledForAndroid);
    args.appendBool(m_isPushNotificationsEnabledForIOS);
    args.appendBool(m_isUseCustomPushOptionsForAndroid);
    args.appendBool(m_isUseCustomPushOptionsForIOS);
    args.appendByteArray(m_customPushOptionsForAndroid.toByteArray());
    args.appendByteArray(m_customPushOptionsForIOS.toByteArray());
    return args.data();
}

ServerPushNotificationOptions ServerPushNotificationOptions::fromByteArray(const QByteArray& data)
{
    ArgList args;
    // The list is parsed here just to count its items; the values come from reader, which starts
    // at the first item of the same data. Data that is not a list falls through to the six-item
    // reads and is reported there.
    const bool isArgList = ArgList::fromByteArray(data, &args);
    ArgReader reader(data);
    if (isArgList && args.size() == 1) {
        // Older form: one switch for both platforms.
        const bool isEnabled = reader.nextBool();
        if (reader.hasError()) {
            qCritical() << reader.errorText();
            return ServerPushNotificationOptions();
        }
        // A stored true gives push on for both platforms, a stored false gives it off for both.
        // This form holds no custom options, so those switches are off.
        return ServerPushNotificationOptions(isEnabled, isEnabled, false, false,
                                             CustomPushOptionsForAndroid(),
                                             CustomPushOptionsForIOS());
    }

    // Each read moves on to the next item, so these are separate statements: as arguments of one
    // constructor call their order would be unspecified.
    const bool isPushNotificationsEnabledForAndroid = reader.nextBool();
    const bool isPushNotificationsEnabledForIOS = reader.nextBool();
    const bool isUseCustomPushOptionsForAndroid = reader.nextBool();
    const bool isUseCustomPushOptionsForIOS = reader.nextBool();
    const QByteArray android = reader.nextByteArray();
    reader.nextByteArray();
    // Asked once, after the last read and before a value is used, so a list cut short yields the
    // null record and not a half-filled one.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return ServerPushNotificationOptions();
    }
    return ServerPushNotificationOptions(
        isPushNotificationsEnabledForAndroid, isPushNotificationsEnabledForIOS,
        isUseCustomPushOptionsForAndroid, isUseCustomPushOptionsForIOS,
        CustomPushOptionsForAndroid::fromByteArray(android), CustomPushOptionsForIOS());
}

QString ServerPushNotificationOptions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_isPushNotificationsEnabledForAndroid"),
                  m_isPushNotificationsEnabledForAndroid);
    helper.append(QStringLiteral("m_isPushNotificationsEnabledForIOS"),
                  m_isPushNotificationsEnabledForIOS);
    helper.append(QStringLiteral("m_isUseCustomPushOptionsForAndroid"),
                  m_isUseCustomPushOptionsForAndroid);
    helper.append(QStringLiteral("m_isUseCustomPushOptionsForIOS"), m_isUseCustomPushOptionsForIOS);
    helper.append(QStringLiteral("m_customPushOptionsForAndroid.toString()"),
                  m_customPushOptionsForAndroid.toString());
    helper.append(QStringLiteral("m_customPushOptionsForIOS.toString()"),
                  m_customPushOptionsForIOS.toString());
    return helper.toString();
}

bool ServerPushNotificationOptions::operator!=(const ServerPushNotificationOptions& other) const
{
    // The null flag counts: a null record differs from a non-null one with equal fields.
    // operator== is the negation of this, so a new member must be compared here for both.
    return m_isNull != other.m_isNull
        || m_isPushNotificationsEnabledForAndroid != other.m_isPushNotificationsEnabledForAndroid
        || m_isPushNotificationsEnabledForIOS != other.m_isPushNotificationsEnabledForIOS
        || m_isUseCustomPushOptionsForAndroid != other.m_isUseCustomPushOptionsForAndroid
        || m_isUseCustomPushOptionsForIOS != other.m_isUseCustomPushOptionsForIOS
        || m_customPushOptionsForAndroid != other.m_customPushOptionsForAndroid
        || m_customPushOptionsForIOS != other.m_customPushOptionsForIOS;
}
