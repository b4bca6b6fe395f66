#pragma once

#include "PushTokenServerReply.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Reads the push-token service's JSON reply.
class PushTokenJsonUtil
{
public:
    PushTokenJsonUtil() = delete;

    // False, logged, and the reply untouched when the body is not JSON.
    static bool fromJson(const QByteArray& body, PushTokenServerReply* reply);
    // The "tokens" pair; both null when it is missing, not an object or empty.
    static PushTokens getPushTokens(const QJsonObject& json);
    // The token object under the key; null when it is missing, not an object or empty.
    static PushToken getPushToken(const QString& key, const QJsonObject& json);
    // The "server_error" object; leaves both outputs untouched when it is missing or empty.
    static void getPushTokenServerError(const QJsonObject& json, PushTokenServerError* error, QString* details);
};
