#pragma once

#include "ClientType.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Where one push goes: the server it comes from, the recipient and its device, the push host
// (Apple's production or development one) and the key of the enciphered payload. It has no text
// form: its tokens and key never reach a log.
class PushDeliveryContext
{
public:
    PushDeliveryContext(const QByteArray& serverId, qint64 userId, const ClientType& clientType,
                        const QString& clientDeviceToken, const QString& voIpDeviceToken,
                        bool isClientSignedByProductionCertificate, const QByteArray& pushNotificationEncryptionKey);

    const QByteArray& serverId() const { return m_serverId; }
    qint64 userId() const { return m_userId; }
    // Android goes to FCM, iOS to APNs; every other type gets no push.
    const ClientType& clientType() const { return m_clientType; }
    // The APNs device token of an iOS session, the FCM registration token of an Android one.
    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    // The APNs VoIP token; an Android session keeps it equal to its device token.
    const QString& voIpDeviceToken() const { return m_voIpDeviceToken; }
    // True: Apple's production host; false: its development host.
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    // 32 bytes, or empty when the client gave none (then no enciphered payload is sent).
    const QByteArray& pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }

private:
    QByteArray m_serverId;
    qint64 m_userId;
    ClientType m_clientType;
    QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    bool m_isClientSignedByProductionCertificate;
    QByteArray m_pushNotificationEncryptionKey;
};
