#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace push_notification_sender_impl {

// Enciphers a payload's full JSON for the mobile clients: the compact JSON under AES-256-CTR with
// the session's 32-byte key (a fresh 16-byte IV in front, no padding, no tag), in Base64. A key of
// any other size gives an empty text after AesCrypt's critical line.
class JsonEncryptor
{
public:
    explicit JsonEncryptor(const QByteArray& key);

    static QString encryptPayload(const QJsonObject& json, const QByteArray& key);
    QString encryptPayload(const QJsonObject& json) const;

private:
    QByteArray m_key;
};

}  // namespace push_notification_sender_impl
