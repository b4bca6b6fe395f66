/*
 * Stores a session's client data as an ArgMap blob of six keyed values and rebuilds it. The push
 * options keep their own blob format and are nested as a byte array. Each value is read with the
 * type it was written with, and an absent key falls back on its own, so the rest of the record is
 * still used.
 */
#include "UserSessionSnapshotProperties.h"

#include "ArgMap.h"

namespace {

// These numbers are part of the stored form: renumbering a key makes blobs already written lose or
// mix up that value. A new field needs a new number.
enum Key : qint16 {
    ClientTypeKey = 1,
    ClientDeviceTokenKey = 2,
    VoIpDeviceTokenKey = 3,
    PushNotificationEncryptionKeyKey = 4,
    IsClientSignedByProductionCertificateKey = 5,
    UserPushNotificationOptionsKey = 6,
};

}  // namespace

UserSessionSnapshotProperties::UserSessionSnapshotProperties(
    const ClientType& clientType, const QString& clientDeviceToken, const QString& voIpDeviceToken,
    const QByteArray& pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
    const UserPushNotificationOptions& userPushNotificationOptions)
    : m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIpDeviceToken(voIpDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_userPushNotificationOptions(userPushNotificationOptions)
{
}

QByteArray UserSessionSnapshotProperties::toByteArray() const
{
    ArgMap map;
    // The client type is stored by its enumeration number, narrowed to eight bits; fromByteArray
    // reads it with getInt8 and passes -1 to ClientType::fromInt if the key is absent.
    map.insertInt8(ClientTypeKey, static_cast<qint8>(m_clientType.value()));
    map.insertString(ClientDeviceTokenKey, m_clientDeviceToken);
    map.insertString(VoIpDeviceTokenKey, m_voIpDeviceToken);
    map.insertByteArray(PushNotificationEncryptionKeyKey, m_pushNotificationEncryptionKey);
    map.insertBool(IsClientSignedByProductionCertificateKey, m_isClientSignedByProductionCertificate);
    map.insertByteArray(UserPushNotificationOptionsKey, m_userPushNotificationOptions.toByteArray());
    return map.toByteArray();
}

UserSessionSnapshotProperties UserSessionSnapshotProperties::fromByteArray(const QByteArray& data)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(data, &map))
        return UserSessionSnapshotProperties();
    // Read key by key into locals: the order of constructor arguments is unspecified, and the
    // client type's and the push options' log lines must come in key order.
    const ClientType clientType = ClientType::fromInt(map.getInt8(ClientTypeKey, -1));
    // An absent key yields an empty array, which the options class turns into its defaults without
    // a log line.
    const UserPushNotificationOptions pushOptions =
        UserPushNotificationOptions::fromByteArray(map.getByteArray(UserPushNotificationOptionsKey, QByteArray()));
    return UserSessionSnapshotProperties(clientType, map.getString(ClientDeviceTokenKey, QString()),
                                         map.getString(VoIpDeviceTokenKey, QString()),
                                         map.getByteArray(PushNotificationEncryptionKeyKey, QByteArray()),
                                         map.getBool(IsClientSignedByProductionCertificateKey, false), pushOptions);
}
