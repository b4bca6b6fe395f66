#include "DeleteTextMessageJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& DeleteTextMessageJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Delete, QStringLiteral("^/api/v1/messages/\\d+$"));
    return matcher;
}

Request* DeleteTextMessageJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse*) const
{
    qint64 id = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &id))
        return nullptr;
    return new DeleteTextMessageRequest(Request::nextRequestId(), id);
}

void DeleteTextMessageJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
