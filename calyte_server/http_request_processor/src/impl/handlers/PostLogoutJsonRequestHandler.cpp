#include "PostLogoutJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "LogoutRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

const RequestHandlerMatcher& PostLogoutJsonRequestHandler::matcher() const
{
    static const RequestHandlerMatcher matcher(HttpRequestMethod::Post, QStringLiteral("^/api/v1/logout$"));
    return matcher;
}

Request* PostLogoutJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext*, JsonResponse*) const
{
    return new LogoutRequest(Request::nextRequestId());
}

void PostLogoutJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context, const Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
