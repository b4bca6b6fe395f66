#include "GetStatusJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

const RequestHandlerMatcher& GetStatusJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Get, QStringLiteral("^/api/v1/status$"));
    return matcher;
}

void GetStatusJsonRequestHandler::onHttpRequest(CalyteHttpRequestContext* context)
{
    JsonResponse(QJsonObject{{QStringLiteral("userId"), context->requesterCalyteUserId()}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
