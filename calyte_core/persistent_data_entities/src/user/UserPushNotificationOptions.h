#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QString>

// A session's push choices: whether pushes are wanted and in which presence statuses. The
// status numbers are kept as given, so a status unknown here survives a round trip.
class UserPushNotificationOptions
{
public:
    // Pushes enabled in every status but Undefined and Offline.
    UserPushNotificationOptions();
    UserPushNotificationOptions(bool isPushNotificationsEnabled, const FlatSet<qint8>& presenceStatusesWithPushEnabled);

    bool isPushNotificationsEnabled() const { return m_isPushNotificationsEnabled; }
    const FlatSet<qint8>& presenceStatusesWithPushEnabled() const { return m_presenceStatusesWithPushEnabled; }

    // Bool, Int8List.
    QByteArray toByteArray() const;
    // The defaults for the empty blob (silently) and for an unreadable one (logged).
    static UserPushNotificationOptions fromByteArray(const QByteArray& data);

    QString toString() const;

    bool operator==(const UserPushNotificationOptions& other) const
    {
        return m_isPushNotificationsEnabled == other.m_isPushNotificationsEnabled
            && m_presenceStatusesWithPushEnabled == other.m_presenceStatusesWithPushEnabled;
    }
    bool operator!=(const UserPushNotificationOptions& other) const { return !(*this == other); }

private:
    bool m_isPushNotificationsEnabled;
    FlatSet<qint8> m_presenceStatusesWithPushEnabled;
};
