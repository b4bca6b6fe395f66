#pragma once

#include <QJsonObject>

class HttpRequest;

namespace http_request_processor_impl {

class JsonResponse;

class Utils
{
public:
    // The body's top-level object; an empty one for any other document. A body that is no JSON
    // stores the parse error in *error.
    static QJsonObject jsonFromHttpRequest(const HttpRequest* request, JsonResponse* error);
};

}  // namespace http_request_processor_impl
