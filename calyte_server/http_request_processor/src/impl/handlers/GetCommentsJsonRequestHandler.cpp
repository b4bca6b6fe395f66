/*
 * Lists the comments below one message. The route carries only the parent's id, so createRequest
 * first looks the parent up to learn its room and then builds the same kind of room page request
 * as the room's message list, narrowed to that parent. onResponse writes the page out together
 * with the room and parent ids taken from the response.
 */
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

Request* GetCommentsJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                      JsonResponse* error) const
{
    const qint64 parentId = path.id<RouteId::TextMessageId>();
    // Room 0 for a message that does not exist.
    const qint64 roomId =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(parentId).roomId();
    return ReadRouteUtil::createTextMessagesInRoomRequest(context->request(), roomId, parentId, error);
}

void GetCommentsJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                               const TextMessagesInRoomResponse& response) const
{
    // Passes true where the room's message list passes false, and adds parentMessageId, which that
    // list leaves out.
    JsonResponse(QJsonObject{{QStringLiteral("roomId"), response.roomId()},
                             {QStringLiteral("parentMessageId"), response.parentMessageId()},
                             {QStringLiteral("messages"), ReadRouteUtil::textMessagesToJson(response, true)}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
