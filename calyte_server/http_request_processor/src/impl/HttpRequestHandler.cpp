/*
 * Holds the default 400 for a path id out of range; an idName of "userId" gives "Cannot parse
 * userId".
 */
#include "HttpRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

void HttpRequestHandler::refuseIdOutOfRange(CalyteHttpRequestContext* context, const QString& idName) const
{
    JsonResponse::badRequest(QStringLiteral("Cannot parse ") + idName).setTo(context->response());
}

}  // namespace http_request_processor_impl
