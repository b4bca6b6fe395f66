#include "PostTextMessageToRoomJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CreateTextMessageRequest.h"
#include "JsonResponse.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PostTextMessageToRoomJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Post, QStringLiteral("^/api/v1/rooms/\\d+/messages$"));
    return matcher;
}

Request* PostTextMessageToRoomJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 roomId = 0;
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 3, &roomId, &json, error))
        return nullptr;
    return new CreateTextMessageRequest(
        WriteRouteUtil::createTextMessageRequest(roomId, 0, WriteRouteUtil::stringOf(json, "content")));
}

void PostTextMessageToRoomJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
