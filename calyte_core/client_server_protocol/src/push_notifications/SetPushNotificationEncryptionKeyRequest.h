/*
 * Transports a push encryption key as one raw byte array, with the request id kept by the base
 * class. The key is stored as given: neither the constructor nor the accessor checks its length.
 * The response adds no fields.
 */
#pragma once

#include "MessageBody.h"

#include <QByteArray>

namespace client_server_protocol {

// The key that enciphers the content of pushes to the requesting session.
class SetPushNotificationEncryptionKeyRequest : public RequestOf<SetPushNotificationEncryptionKeyRequest>
{
public:
    SetPushNotificationEncryptionKeyRequest() = default;
    SetPushNotificationEncryptionKeyRequest(int requestId, const QByteArray& encryptionKey)
        : RequestOf(requestId)
        , m_encryptionKey(encryptionKey)
    {
    }

    const QByteArray& encryptionKey() const { return m_encryptionKey; }

    // Keep the secret() mark on this item, since the value is key material and not ordinary
    // message data.
    static auto body() { return declareBody(CALYTE_ITEM(m_encryptionKey).secret()); }

private:
    QByteArray m_encryptionKey;
};

class SetPushNotificationEncryptionKeyResponse : public SimpleResponseOf<SetPushNotificationEncryptionKeyResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
