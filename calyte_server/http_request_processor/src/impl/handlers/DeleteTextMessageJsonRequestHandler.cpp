#include "DeleteTextMessageJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* DeleteTextMessageJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext*, const RouteArgs& args,
                                                                  JsonResponse*) const
{
    const qint64 id = args.id("textMessageId");
    return new DeleteTextMessageRequest(Request::nextRequestId(), id);
}

}  // namespace http_request_processor_impl
