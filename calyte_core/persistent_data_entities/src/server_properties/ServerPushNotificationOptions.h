#pragma once

#include "CustomPushOptionsForAndroid.h"
#include "CustomPushOptionsForIOS.h"
#include "FirebaseOptions.h"

#include <QByteArray>
#include <QString>

// Whether the server pushes to Android and iOS devices, and whether through the operator's own
// Firebase project. Stored as a server property.
class ServerPushNotificationOptions
{
public:
    // The null record.
    ServerPushNotificationOptions() = default;
    ServerPushNotificationOptions(bool isPushNotificationsEnabledForAndroid,
                                  bool isPushNotificationsEnabledForIOS,
                                  bool isUseCustomPushOptionsForAndroid,
                                  bool isUseCustomPushOptionsForIOS,
                                  const CustomPushOptionsForAndroid& customPushOptionsForAndroid,
                                  const CustomPushOptionsForIOS& customPushOptionsForIOS);

    // Push on for both platforms, no own project; used when no property is stored.
    static const ServerPushNotificationOptions& defaultValue();

    bool isNull() const { return m_isNull; }
    bool isPushNotificationsEnabledForAndroid() const { return m_isPushNotificationsEnabledForAndroid; }
    bool isPushNotificationsEnabledForIOS() const { return m_isPushNotificationsEnabledForIOS; }
    bool isUseCustomPushOptionsForAndroid() const { return m_isUseCustomPushOptionsForAndroid; }
    bool isUseCustomPushOptionsForIOS() const { return m_isUseCustomPushOptionsForIOS; }
    const CustomPushOptionsForAndroid& customPushOptionsForAndroid() const
    {
        return m_customPushOptionsForAndroid;
    }
    const CustomPushOptionsForIOS& customPushOptionsForIOS() const { return m_customPushOptionsForIOS; }

    bool isPushNotificationsEnabledForAndroidOrIOS() const
    {
        return m_isPushNotificationsEnabledForAndroid || m_isPushNotificationsEnabledForIOS;
    }
    // The own project's identity when it is in use, else three empty strings.
    FirebaseOptions toFirebaseOptions() const;

    // Options go to clients with an empty private key and come back from them with one; this
    // puts the key in place (also into a null Android record, which becomes non-null).
    static void setPrivateKeyInCustomPushOptionsForAndroid(const QString& privateKey,
                                                           ServerPushNotificationOptions* options);

    // Six items, also for the null record.
    QByteArray toByteArray() const;
    // Also reads the older one-Bool form. Unreadable data gives the null record after a
    // critical log line.
    static ServerPushNotificationOptions fromByteArray(const QByteArray& data);

    QString toString() const;

    bool operator!=(const ServerPushNotificationOptions& other) const;
    bool operator==(const ServerPushNotificationOptions& other) const { return !(*this != other); }

private:
    bool m_isNull = true;
    bool m_isPushNotificationsEnabledForAndroid = false;
    bool m_isPushNotificationsEnabledForIOS = false;
    bool m_isUseCustomPushOptionsForAndroid = false;
    bool m_isUseCustomPushOptionsForIOS = false;
    CustomPushOptionsForAndroid m_customPushOptionsForAndroid;
    CustomPushOptionsForIOS m_customPushOptionsForIOS;
};
