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

const RequestHandlerMatcher& PostCommentJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Post, QStringLiteral("^/api/v1/messages/\\d+/comments$"));
    return matcher;
}

Request* PostCommentJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 parentTextMessageId = 0;
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 3, &parentTextMessageId, &json, error))
        return nullptr;
    // Sent also for a parent that does not exist: the native handler refuses it.
    const TextMessage parent =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(parentTextMessageId);
    const qint64 roomId = parent.isNull() ? 0 : parent.roomId();
    return new CreateTextMessageRequest(WriteRouteUtil::createTextMessageRequest(
        roomId, parentTextMessageId, WriteRouteUtil::stringOf(json, "content")));
}

void PostCommentJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
