/*
 * Maps the text message id of the route to a single native delete request. Whether the message
 * exists is not looked at here, and the error argument stays untouched, so this step never
 * refuses.
 */
#include "DeleteTextMessageJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* DeleteTextMessageJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                            JsonResponse*) const
{
    const qint64 id = path.id<RouteId::TextMessageId>();
    return new DeleteTextMessageRequest(Request::nextRequestId(), id);
}

}  // namespace http_request_processor_impl
