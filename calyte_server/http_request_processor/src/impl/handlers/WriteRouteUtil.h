#pragma once

#include "CreateTextMessageRequest.h"

#include <QJsonObject>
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
    // "" when missing or no string.
    static QString stringOf(const QJsonObject& json, const char* key);
    // -1 when missing or no integral number.
    static qint64 integerOf(const QJsonObject& json, const char* key);
    // A plain-text message of the regular type, without properties, with a fresh request id.
    static client_server_protocol::CreateTextMessageRequest createTextMessageRequest(qint64 roomId,
                                                                                     qint64 parentTextMessageId,
                                                                                     const QString& text);
};

}  // namespace http_request_processor_impl
