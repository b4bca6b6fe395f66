/*
 * Builds the JSON of a push in two layers: the payload's nonsensitive fields in the clear and,
 * under one extra name, a Base64 text made by JsonEncryptor. Without a key the clear layer goes
 * out alone.
 */
#include "PushPayloadJson.h"

#include "JsonEncryptor.h"
#include "PushPayload.h"

namespace push_notification_sender_impl {

QJsonObject PushPayloadJson::withEncipheredMessage(const PushPayload& payload, const QJsonObject& fullJson,
                                                   const QByteArray& key)
{
    QJsonObject json = payload.nonsensitiveDataToJson();
    // Without a key the full JSON is left out altogether, never added in the clear.
    if (!key.isEmpty())
        json.insert(QStringLiteral("calyte.message"), JsonEncryptor::encryptPayload(fullJson, key));
    return json;
}

QJsonObject PushPayloadJson::withEncipheredCall(const VoIpPushPayload& payload, const QByteArray& key,
                                                bool withCallerName)
{
    QJsonObject json = payload.nonsensitiveDataToJson();
    if (key.isEmpty())
        return json;
    // A separate copy: removing "type" or adding the caller's name here leaves the clear JSON as
    // it was.
    QJsonObject callData = json;
    callData.remove(QStringLiteral("type"));
    if (withCallerName && !payload.callerUserName().isEmpty())
        callData.insert(QStringLiteral("callerUserName"), payload.callerUserName());
    json.insert(QStringLiteral("calyte.call"), JsonEncryptor::encryptPayload(callData, key));
    return json;
}

}  // namespace push_notification_sender_impl
