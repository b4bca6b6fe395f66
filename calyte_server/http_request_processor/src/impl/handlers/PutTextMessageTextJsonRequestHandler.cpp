/*
 * Replaces the text of a message by sending an update that restates the rest of it.
 * UpdateTextMessageRequest takes type, markup and properties along with the content, so
 * createRequest first checks the body and then looks up the stored message to copy those values
 * from it.
 */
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

Request* PutTextMessageTextJsonRequestHandler::createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                             JsonResponse* error) const
{
    const qint64 textMessageId = path.id<RouteId::TextMessageId>();
    QJsonObject json;
    QString content;
    if (!WriteRouteUtil::jsonOf(context, &json, error) || !WriteRouteUtil::requiredString(json, "content", &content, error))
        return nullptr;
    // A message that does not exist reads as the null message; the native handler refuses it.
    const TextMessage message =
        context->calyteServer()->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    // The id comes from the path and not from the message found, so for a message that does not
    // exist the request still names the id the client asked for.
    return new UpdateTextMessageRequest(Request::nextRequestId(), textMessageId, message.textMessageType(),
                                        message.textMarkupType(), content,
                                        message.properties().toByteArray());
}

}  // namespace http_request_processor_impl
