#include "ReadTextMessageJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "SetTextMessagesReadTimestampsRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* ReadTextMessageJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext*, const RouteArgs& args,
                                                                JsonResponse*) const
{
    const qint64 textMessageId = args.id("textMessageId");
    return new SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {textMessageId}, {});
}

}  // namespace http_request_processor_impl
