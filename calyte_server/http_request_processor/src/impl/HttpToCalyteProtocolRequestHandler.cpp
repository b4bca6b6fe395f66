#include "HttpToCalyteProtocolRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpToCalyteProtocolRequestRoutine.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

void HttpToCalyteProtocolRequestHandler::onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args)
{
    (new HttpToCalyteProtocolRequestRoutine(this, context, args))->startAndDeleteLater();
}

void HttpToCalyteProtocolRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context,
                                                          const client_server_protocol::Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
