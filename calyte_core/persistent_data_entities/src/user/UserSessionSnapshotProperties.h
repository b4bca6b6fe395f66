#pragma once

#include "ClientType.h"
#include "UserPushNotificationOptions.h"

#include <QByteArray>
#include <QString>

// The client data of a preserved session. It holds the session's device tokens and push key,
// so it has no text form; log these by size only.
class UserSessionSnapshotProperties
{
public:
    // Client type Unknown, no tokens, no key, development certificate, default push options.
    UserSessionSnapshotProperties() = default;
    UserSessionSnapshotProperties(const ClientType& clientType, const QString& clientDeviceToken,
                                  const QString& voIpDeviceToken, const QByteArray& pushNotificationEncryptionKey,
                                  bool isClientSignedByProductionCertificate,
                                  const UserPushNotificationOptions& userPushNotificationOptions);

    const ClientType& clientType() const { return m_clientType; }
    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    const QString& voIpDeviceToken() const { return m_voIpDeviceToken; }
    const QByteArray& pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    const UserPushNotificationOptions& userPushNotificationOptions() const { return m_userPushNotificationOptions; }

    // All six keys, also when empty.
    QByteArray toByteArray() const;
    // The default record for a blob that is no field map.
    static UserSessionSnapshotProperties fromByteArray(const QByteArray& data);

private:
    ClientType m_clientType;
    QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    bool m_isClientSignedByProductionCertificate = false;
    UserPushNotificationOptions m_userPushNotificationOptions;
};
