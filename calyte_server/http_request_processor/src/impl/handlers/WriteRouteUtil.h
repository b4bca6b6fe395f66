#pragma once

#include "CreateTextMessageRequest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace http_request_processor_impl {

class CalyteHttpRequestContext;
class JsonResponse;

// Steps shared by the write routes.
class WriteRouteUtil
{
public:
    // The body's object; false, with *error set, for a body that is no JSON.
    static bool jsonOf(CalyteHttpRequestContext* context, QJsonObject* json, JsonResponse* error);
    // -1 when missing or no integral number.
    static qint64 integerOf(const QJsonObject& json, const char* key);
    // The member a route needs. False, with *error 400 "Invalid or missing '<key>' parameter", when
    // it is missing or of another type (an integer: a number without fraction within 2^53).
    static bool requiredString(const QJsonObject& json, const char* key, QString* value, JsonResponse* error);
    static bool requiredInteger(const QJsonObject& json, const char* key, qint64* value, JsonResponse* error);
    static bool requiredBool(const QJsonObject& json, const char* key, bool* value, JsonResponse* error);
    // A plain-text message of the regular type, without properties, with a fresh request id.
    static client_server_protocol::CreateTextMessageRequest createTextMessageRequest(qint64 roomId,
                                                                                     qint64 parentTextMessageId,
                                                                                     const QString& text);

private:
    static bool isExactInteger(const QJsonValue& value);
    static JsonResponse invalidMember(const char* key);
};

}  // namespace http_request_processor_impl
