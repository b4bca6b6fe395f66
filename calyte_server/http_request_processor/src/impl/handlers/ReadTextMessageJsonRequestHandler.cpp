/*
 * Turns the message id of the path into a SetTextMessagesReadTimestampsRequest; no body is read
 * and nothing is refused here.
 */
#include "ReadTextMessageJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpRequest.h"
#include "JsonResponse.h"
#include "SetTextMessagesReadTimestampsRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* ReadTextMessageJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path& path,
                                                          JsonResponse*) const
{
    const qint64 textMessageId = path.id<RouteId::TextMessageId>();
    // The request takes lists, so the one id is wrapped in a list and the second argument stays
    // empty: no read time is sent along.
    return new SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {textMessageId}, {});
}

}  // namespace http_request_processor_impl
