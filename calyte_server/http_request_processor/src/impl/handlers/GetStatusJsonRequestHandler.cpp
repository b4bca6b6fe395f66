#include "GetStatusJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

void GetStatusJsonRequestHandler::onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs&)
{
    JsonResponse(QJsonObject{{QStringLiteral("userId"), context->requesterCalyteUserId()}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
