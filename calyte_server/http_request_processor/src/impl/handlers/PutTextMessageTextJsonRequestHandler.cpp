#include "PutTextMessageTextJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "JsonResponse.h"
#include "TextMessageEngine.h"
#include "UpdateTextMessageRequest.h"
#include "WriteRouteUtil.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PutTextMessageTextJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Put, QStringLiteral("^/api/v1/rooms/\\d+/messages/\\d+/content$"));
    return matcher;
}

Request* PutTextMessageTextJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse* error) const
{
    qint64 textMessageId = 0;
    QJsonObject json;
    if (!WriteRouteUtil::pathIdAndJson(context, 5, &textMessageId, &json, error))
        return nullptr;
    // A message that does not exist reads as the null message; the native handler refuses it.
    const TextMessage message =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    return new UpdateTextMessageRequest(Request::nextRequestId(), textMessageId, message.textMessageType(),
                                        message.textMarkupType(), WriteRouteUtil::stringOf(json, "content"),
                                        message.properties().toByteArray());
}

void PutTextMessageTextJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
