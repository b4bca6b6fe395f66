#include "GetTextMessagesJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetTextMessagesJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context,
                                                                const RouteArgs& args, JsonResponse*) const
{
    const qint64 roomId = args.id("roomId");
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
