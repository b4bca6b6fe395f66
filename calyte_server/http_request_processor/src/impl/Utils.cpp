/*
 * Parses a request body as JSON; *error is written only on a parse failure, so callers must check
 * it to tell bad text from valid JSON such as [1, 2], which also gives an empty object.
 */
#include "Utils.h"

#include "HttpRequest.h"
#include "JsonResponse.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace http_request_processor_impl {

QJsonObject Utils::jsonFromHttpRequest(const HttpRequest* request, JsonResponse* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request->body()->data(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = JsonResponse::jsonParseError(parseError);
        return QJsonObject();
    }
    return document.object();
}

}  // namespace http_request_processor_impl
