#include "DeleteAttachmentJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& DeleteAttachmentJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Delete, QStringLiteral("^/api/v1/attachments/\\d+$"));
    return matcher;
}

Request* DeleteAttachmentJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext* context, JsonResponse*) const
{
    qint64 id = 0;
    if (!context->request()->requestPathSegmentAsInt64(3, &id))
        return nullptr;
    return new DeleteAttachmentRequest(Request::nextRequestId(), id);
}

void DeleteAttachmentJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
