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
    return error->isOk();
}

QString WriteRouteUtil::stringOf(const QJsonObject& json, const char* key)
{
    return json.value(QLatin1String(key)).toString();
}

qint64 WriteRouteUtil::integerOf(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // Beyond 2^53 a double holds no exact integer any more.
    constexpr double limit = 9007199254740992.0;
    if (std::floor(number) != number || std::fabs(number) > limit)
        return -1;
    return static_cast<qint64>(number);
}

CreateTextMessageRequest WriteRouteUtil::createTextMessageRequest(qint64 roomId, qint64 parentTextMessageId,
                                                                  const QString& text)
{
    return CreateTextMessageRequest(Request::nextRequestId(), roomId, parentTextMessageId, TextMessageType::Regular,
                                    TextMarkupType::TextPlain, text, QByteArray());
}

}  // namespace http_request_processor_impl
