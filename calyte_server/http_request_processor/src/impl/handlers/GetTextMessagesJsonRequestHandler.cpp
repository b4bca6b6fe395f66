#include "GetTextMessagesJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& GetTextMessagesJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Get, QStringLiteral("^/api/v1/rooms/\\d+/messages$"));
    return matcher;
}

Request* GetTextMessagesJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse*) const
{
    qint64 roomId = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &roomId))
        return nullptr;
    return ReadRouteUtil::createTextMessagesInRoomRequest(context->request(), roomId,
                                                          ReadRouteUtil::queryInt64(context->request(), "parent", 0));
}

void GetTextMessagesJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context,
                                                         const Response* response) const
{
    const auto* page = static_cast<const TextMessagesInRoomResponse*>(response);
    JsonResponse(QJsonObject{{QStringLiteral("roomId"), page->roomId()},
                             {QStringLiteral("messages"), ReadRouteUtil::textMessagesToJson(*page, false)}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
