/*
 * Maps the attachment id of the route to a single native delete request. No onResponse is defined
 * here, so turning the native answer into an HTTP answer is left to the base class.
 */
#include "DeleteAttachmentJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* DeleteAttachmentJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                           JsonResponse*) const
{
    const qint64 id = path.id<RouteId::AttachmentId>();
    return new DeleteAttachmentRequest(Request::nextRequestId(), id);
}

}  // namespace http_request_processor_impl
