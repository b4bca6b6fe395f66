/*
 * Checks the JSON body of a write request and turns its members into typed values before a route
 * acts on them. The body first becomes an object through jsonOf; the other readers then work on
 * that object. A failed required member is reported twice, by a false return and by an answer in
 * *error, and *value stays as it was.
 */
#include "WriteRouteUtil.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "Utils.h"

#include <QJsonValue>
#include <cmath>

using namespace client_server_protocol;

namespace http_request_processor_impl {

bool WriteRouteUtil::jsonOf(CalyteHttpRequestContext* context, QJsonObject* json, JsonResponse* error)
{
    *json = Utils::jsonFromHttpRequest(context->request(), error);
    // The verdict rests on *error alone; an empty object does not by itself count as a failure.
    return error->isOk();
}

// Beyond 2^53 a double holds no exact integer any more.
bool WriteRouteUtil::isExactInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    constexpr double limit = 9007199254740992.0;
    // 5.0 passes, 5.5 fails because its floor is 5, and 2^53 itself still passes. Negative numbers
    // pass too, so the sign is left to the caller.
    return std::floor(number) == number && std::fabs(number) <= limit;
}

JsonResponse WriteRouteUtil::invalidMember(const char* key)
{
    return JsonResponse::badRequest(QStringLiteral("Invalid or missing '") + QLatin1String(key)
                                    + QStringLiteral("' parameter"));
}

qint64 WriteRouteUtil::integerOf(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // A member that really holds -1 looks the same as a missing one, so this suits members for
    // which -1 has no meaning.
    return isExactInteger(value) ? static_cast<qint64>(value.toDouble()) : -1;
}

bool WriteRouteUtil::requiredString(const QJsonObject& json, const char* key, QString* value, JsonResponse* error)
{
    const QJsonValue member = json.value(QLatin1String(key));
    if (!member.isString()) {
        *error = invalidMember(key);
        return false;
    }
    *value = member.toString();
    return true;
}

bool WriteRouteUtil::requiredInteger(const QJsonObject& json, const char* key, qint64* value, JsonResponse* error)
{
    // A missing key gives an undefined value, which is no number, so absence needs no check of its
    // own.
    const QJsonValue member = json.value(QLatin1String(key));
    if (!isExactInteger(member)) {
        *error = invalidMember(key);
        return false;
    }
    *value = static_cast<qint64>(member.toDouble());
    return true;
}

bool WriteRouteUtil::requiredBool(const QJsonObject& json, const char* key, bool* value, JsonResponse* error)
{
    const QJsonValue member = json.value(QLatin1String(key));
    if (!member.isBool()) {
        *error = invalidMember(key);
        return false;
    }
    *value = member.toBool();
    return true;
}

CreateTextMessageRequest WriteRouteUtil::createTextMessageRequest(qint64 roomId, qint64 parentTextMessageId,
                                                                  const QString& text)
{
    return CreateTextMessageRequest(Request::nextRequestId(), roomId, parentTextMessageId, TextMessageType::Regular,
                                    TextMarkupType::TextPlain, text, QByteArray());
}

}  // namespace http_request_processor_impl
