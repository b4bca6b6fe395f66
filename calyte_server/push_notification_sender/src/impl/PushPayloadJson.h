#pragma once

#include <QByteArray>
#include <QJsonObject>

class PushPayload;
class VoIpPushPayload;

namespace push_notification_sender_impl {

// The JSON that both push clients send of a payload: its clear part, and beside it, when the
// session gave a key, the enciphered part that only the mobile client reads.
class PushPayloadJson
{
public:
    // The clear part with the full JSON given enciphered under "calyte.message".
    static QJsonObject withEncipheredMessage(const PushPayload& payload, const QJsonObject& fullJson,
                                             const QByteArray& key);
    // The clear part with the call data enciphered under "calyte.call": the clear ids without the
    // kind, and the caller's name only when asked for and not empty.
    static QJsonObject withEncipheredCall(const VoIpPushPayload& payload, const QByteArray& key,
                                          bool withCallerName);
};

}  // namespace push_notification_sender_impl
