/*
 * Answers at once with the requester's user id, without a native request and without reading the
 * path.
 */
#include "GetStatusJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

void GetStatusJsonRequestHandler::onRequest(CalyteHttpRequestContext* context, const Path&)
{
    JsonResponse(QJsonObject{{QStringLiteral("userId"), context->requesterCalyteUserId()}}).setTo(context->response());
}

}  // namespace http_request_processor_impl
