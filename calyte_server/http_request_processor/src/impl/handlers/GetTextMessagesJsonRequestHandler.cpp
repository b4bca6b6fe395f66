/*
 * Serves a page of a room's messages. createRequest combines the room id of the path with the
 * "parent" query value and leaves the rest of the request to ReadRouteUtil; onResponse writes the
 * room id and the messages as JSON.
 */
#include "GetTextMessagesJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"
#include "ReadRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetTextMessagesJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                          JsonResponse* error) const
{
    qint64 parentId = 0;
    // A null return means that no request was built; the error object is handed along so that the
    // reader can say why. parentId starts at 0, the value for top-level messages.
    if (!ReadRouteUtil::queryInt64(context->request(), "parent", 0, &parentId, error))
        return nullptr;
    return ReadRouteUtil::createTextMessagesInRoomRequest(context->request(), path.id<RouteId::RoomId>(), parentId,
                                                          error);
}

void GetTextMessagesJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                   const TextMessagesInRoomResponse& response) const
{
    JsonResponse(QJsonObject{{QStringLiteral("roomId"), response.roomId()},
                             {QStringLiteral("messages"), ReadRouteUtil::textMessagesToJson(response, false)}})
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
