#include "GetTextMessagesJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetTextMessagesJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context,
                                                                const RouteArgs& args, JsonResponse* error) const
{
    qint64 parentId = 0;
    if (!ReadRouteUtil::queryInt64(context->request(), "parent", 0, &parentId, error))
        return nullptr;
    return ReadRouteUtil::createTextMessagesInRoomRequest(context->request(), args.id("roomId"), parentId, error);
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
