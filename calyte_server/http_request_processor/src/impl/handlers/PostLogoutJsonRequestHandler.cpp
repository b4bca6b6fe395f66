/*
 * Answers a logout call with a LogoutRequest that carries only a fresh request id; neither path
 * nor body is read, so createRequest refuses nothing.
 */
#include "PostLogoutJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "LogoutRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* PostLogoutJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path&, JsonResponse*) const
{
    return new LogoutRequest(Request::nextRequestId());
}

}  // namespace http_request_processor_impl
