#pragma once

#include "HttpRequestMethod.h"

#include <QRegularExpression>
#include <QString>

class HttpRequest;

namespace http_request_processor_impl {

// A route's method and its pattern over the request path (without the query), anchored only
// where the pattern says so.
class RequestHandlerMatcher
{
public:
    RequestHandlerMatcher(HttpRequestMethod method, const QString& pattern);

    bool match(const HttpRequest* request) const;

private:
    HttpRequestMethod m_method;
    QRegularExpression m_regularExpression;
};

}  // namespace http_request_processor_impl
