/*
 * Turns a JSON body with a "content" string into a native request for a comment. The room is taken
 * from the parent message, not from the client, so a comment cannot name a different room.
 */
#include "PostCommentJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "CreateTextMessageRequest.h"
#include "Engine.h"
#include "JsonResponse.h"
#include "TextMessageEngine.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostCommentJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                      JsonResponse* error) const
{
    const qint64 parentTextMessageId = path.id<RouteId::TextMessageId>();
    QJsonObject json;
    QString content;
    // The order matters: jsonOf fills the object that requiredString then reads. If either fails,
    // null is returned and no request is made.
    if (!WriteRouteUtil::jsonOf(context, &json, error) || !WriteRouteUtil::requiredString(json, "content", &content, error))
        return nullptr;
    // Sent also for a parent that does not exist: the native handler refuses it.
    const TextMessage parent =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(parentTextMessageId);
    const qint64 roomId = parent.isNull() ? 0 : parent.roomId();
    return new CreateTextMessageRequest(WriteRouteUtil::createTextMessageRequest(
        roomId, parentTextMessageId, content));
}

}  // namespace http_request_processor_impl
