#include "HttpToCalyteProtocolRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "HttpToCalyteProtocolRequestRoutine.h"

namespace http_request_processor_impl {

void HttpToCalyteProtocolRequestHandler::onHttpRequest(CalyteHttpRequestContext* context)
{
    (new HttpToCalyteProtocolRequestRoutine(this, context))->startAndDeleteLater();
}

}  // namespace http_request_processor_impl
