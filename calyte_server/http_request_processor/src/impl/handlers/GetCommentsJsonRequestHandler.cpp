#include "GetCommentsJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetCommentsJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                            JsonResponse* error) const
{
    const qint64 parentId = args.id("textMessageId");
    // Room 0 for a message that does not exist.
    const qint64 roomId =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(parentId).roomId();
    return ReadRouteUtil::createTextMessagesInRoomRequest(context->request(), roomId, parentId, error);
}

void GetCommentsJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response* response) const
{
    const auto* page = static_cast<const TextMessagesInRoomResponse*>(response);
    JsonResponse(QJsonObject{{QStringLiteral("roomId"), page->roomId()},
                             {QStringLiteral("parentMessageId"), page->parentMessageId()},
                             {QStringLiteral("messages"), ReadRouteUtil::textMessagesToJson(*page, true)}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
