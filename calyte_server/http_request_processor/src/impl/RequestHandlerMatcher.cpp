/*
 * Decides whether a request belongs to a route: the methods are compared first, so the regular
 * expression runs on the path only when they agree.
 */
#include "RequestHandlerMatcher.h"

#include "HttpRequest.h"

namespace http_request_processor_impl {

RequestHandlerMatcher::RequestHandlerMatcher(HttpRequestMethod method, const QString& pattern)
    : m_method(method)
    , m_regularExpression(pattern)
{
}

bool RequestHandlerMatcher::match(const HttpRequest* request) const
{
    return request->method().value() == m_method.value() && m_regularExpression.match(request->path()).hasMatch();
}

}  // namespace http_request_processor_impl
