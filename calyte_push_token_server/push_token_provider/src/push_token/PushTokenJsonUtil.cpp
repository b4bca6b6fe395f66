/*
 * Turns a reply body into a PushTokenServerReply. fromJson parses the body, resets the output and
 * then reads the tokens and the error independently, so one reply can carry both. Members that are
 * missing or of the wrong type become null tokens, empty text or zeros and do not fail the call.
 */
#include "PushTokenJsonUtil.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Whole seconds since the epoch as a number or a decimal string; anything else is 0.
qint64 readSeconds(const QJsonValue& value)
{
    // A number with a fraction, such as 1.5, is not a whole integer and gives 0.
    if (value.isDouble())
        return value.toInteger();
    if (value.isString()) {
        bool ok = false;
        // "1700000000" is read as that number; an empty string or "12.5" fails the conversion and
        // gives 0.
        const qint64 seconds = value.toString().toLongLong(&ok);
        return ok ? seconds : 0;
    }
    return 0;
}

}  // namespace

bool PushTokenJsonUtil::fromJson(const QByteArray& body, PushTokenServerReply* reply)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qCritical() << "Invalid json" << parseError.errorString();
        return false;
    }
    // For valid JSON that is not an object, such as [], this is empty; the call then succeeds with
    // an empty reply.
    const QJsonObject json = document.object();
    *reply = PushTokenServerReply();
    const PushTokens tokens = getPushTokens(json);
    if (!tokens.isNull())
        reply->setPushTokens(tokens);
    PushTokenServerError error;
    QString details;
    getPushTokenServerError(json, &error, &details);
    // Code 0 counts as no error, and its details are not kept.
    if (error != PushTokenServerError::NoError)
        reply->setPushTokenServerError(error, details);
    return true;
}

PushTokens PushTokenJsonUtil::getPushTokens(const QJsonObject& json)
{
    const QJsonObject tokens = json.value(QStringLiteral("tokens")).toObject();
    if (tokens.isEmpty())
        return PushTokens();
    // Either token may be null by itself, when the service sends only the other.
    return PushTokens(getPushToken(QStringLiteral("apns"), tokens), getPushToken(QStringLiteral("fcm"), tokens));
}

PushToken PushTokenJsonUtil::getPushToken(const QString& key, const QJsonObject& json)
{
    const QJsonObject token = json.value(key).toObject();
    if (token.isEmpty())
        return PushToken();
    // An unreadable time becomes 0, which is the start of 1970 in UTC, so the token counts as long
    // expired yet is not null.
    const qint64 expirationSeconds = readSeconds(token.value(QStringLiteral("expiration_time")));
    return PushToken(token.value(QStringLiteral("access_token")).toString().toUtf8(),
                     QDateTime::fromSecsSinceEpoch(expirationSeconds, Qt::UTC));
}

void PushTokenJsonUtil::getPushTokenServerError(const QJsonObject& json, PushTokenServerError* error,
                                                QString* details)
{
    const QJsonObject serverError = json.value(QStringLiteral("server_error")).toObject();
    if (serverError.isEmpty())
        return;
    *error = PushTokenServerError::fromInt(serverError.value(QStringLiteral("code")).toInt());
    *details = serverError.value(QStringLiteral("details")).toString();
}
