#include "HttpToCalyteProtocolRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "HttpToCalyteProtocolRequestRoutine.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

void HttpToCalyteProtocolRequestHandler::onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args)
{
    (new HttpToCalyteProtocolRequestRoutine(this, context, args))->startAndDeleteLater();
}

void HttpToCalyteProtocolRequestHandler::refuseIdOutOfRange(CalyteHttpRequestContext* context, const QString&) const
{
    JsonResponse::internalServerError(QStringLiteral("Cannot create Request for ") + context->request()->path())
        .setTo(context->response());
}

void HttpToCalyteProtocolRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context,
                                                          const client_server_protocol::Response*) const
{
    JsonResponse::noError().setTo(context->response());
}

}  // namespace http_request_processor_impl
