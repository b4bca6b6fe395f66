#include "DeleteAttachmentJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* DeleteAttachmentJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext*, const RouteArgs& args,
                                                                 JsonResponse*) const
{
    const qint64 id = args.id("attachmentId");
    return new DeleteAttachmentRequest(Request::nextRequestId(), id);
}

}  // namespace http_request_processor_impl
