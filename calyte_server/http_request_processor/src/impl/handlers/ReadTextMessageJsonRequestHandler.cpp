#include "ReadTextMessageJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "SetTextMessagesReadTimestampsRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& ReadTextMessageJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Post, QStringLiteral("^/api/v1/messages/\\d+/read$"));
    return matcher;
}

Request* ReadTextMessageJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse*) const
{
    qint64 textMessageId = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &textMessageId))
        return nullptr;
    return new SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {textMessageId}, {});
}

void ReadTextMessageJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
