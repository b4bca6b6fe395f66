/*
 * Turns a JSON object into compact UTF-8 text, enciphers it under the given key and returns the
 * result as Base64 text.
 */
#include "JsonEncryptor.h"

#include "AesCrypt.h"

#include <QJsonDocument>

namespace push_notification_sender_impl {

JsonEncryptor::JsonEncryptor(const QByteArray& key)
    : m_key(key)
{
}

QString JsonEncryptor::encryptPayload(const QJsonObject& json, const QByteArray& key)
{
    return JsonEncryptor(key).encryptPayload(json);
}

QString JsonEncryptor::encryptPayload(const QJsonObject& json) const
{
    AesCrypt crypt;
    const QByteArray cipherText = crypt.encrypt(QJsonDocument(json).toJson(QJsonDocument::Compact), m_key);
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(cipherText.toBase64());
}

}  // namespace push_notification_sender_impl
