/*
 * Ties a routine to its handler and context, with the context as the QObject parent that deletes
 * it.
 */
#include "HttpRequestRoutine.h"

#include "CalyteHttpRequestContext.h"

namespace http_request_processor_impl {

HttpRequestRoutine::HttpRequestRoutine(HttpRequestHandler* handler, CalyteHttpRequestContext* context)
    : QObject(context)
    , m_handler(handler)
    , m_context(context)
{
}

}  // namespace http_request_processor_impl
