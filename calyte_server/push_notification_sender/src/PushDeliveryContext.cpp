/*
 * Fills the record of one push's target, which has getters but no setters.
 */
#include "PushDeliveryContext.h"

// Nothing is checked here: an empty device token is accepted and only turned away when ApnsClient
// or FcmClient sends. Both tokens are strings side by side, the device token first.
PushDeliveryContext::PushDeliveryContext(const QByteArray& serverId, qint64 userId, const ClientType& clientType,
                                         const QString& clientDeviceToken, const QString& voIpDeviceToken,
                                         bool isClientSignedByProductionCertificate,
                                         const QByteArray& pushNotificationEncryptionKey)
    : m_serverId(serverId)
    , m_userId(userId)
    , m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIpDeviceToken(voIpDeviceToken)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
}
