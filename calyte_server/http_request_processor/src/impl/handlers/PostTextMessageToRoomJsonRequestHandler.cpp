#include "PostTextMessageToRoomJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CreateTextMessageRequest.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "Utils.h"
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
    if (!context->request()->requestPathSegmentAsInt64(3, &roomId))
        return nullptr;
    const QJsonObject json = Utils::jsonFromHttpRequest(context->request(), error);
    if (!error->isOk())
        return nullptr;
    return new CreateTextMessageRequest(
        WriteRouteUtil::createTextMessageRequest(roomId, 0, WriteRouteUtil::stringOf(json, "content")));
}

void PostTextMessageToRoomJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
