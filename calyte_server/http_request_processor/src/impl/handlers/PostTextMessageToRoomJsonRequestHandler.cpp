/*
 * Builds a message request for the room named in the path, with the "content" string of the JSON
 * body as its text.
 */
#include "PostTextMessageToRoomJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CreateTextMessageRequest.h"
#include "JsonResponse.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostTextMessageToRoomJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                                JsonResponse* error) const
{
    const qint64 roomId = path.id<RouteId::RoomId>();
    QJsonObject json;
    QString content;
    // The order matters: jsonOf fills json before requiredString reads it, and a failed parse
    // skips the second check, so *error keeps the first failure.
    if (!WriteRouteUtil::jsonOf(context, &json, error) || !WriteRouteUtil::requiredString(json, "content", &content, error))
        return nullptr;
    return new CreateTextMessageRequest(WriteRouteUtil::createTextMessageRequest(roomId, 0, content));
}

}  // namespace http_request_processor_impl
