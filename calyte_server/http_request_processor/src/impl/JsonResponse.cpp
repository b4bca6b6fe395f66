/*
 * Builds the JSON answers of the Web API and writes them to an HTTP response. The factories choose
 * status and text, setBodyTo turns them into the body, and setTo also sends it.
 */
#include "JsonResponse.h"

#include "HttpResponse.h"
#include "PermissionOutcome.h"
#include "ResponseError.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace http_request_processor_impl {

JsonResponse::JsonResponse(const QJsonObject& object)
    : m_statusCode(200)
    , m_object(object)
{
}

JsonResponse::JsonResponse(const HttpResponseStatusCode& statusCode, const QString& errorText)
    : m_statusCode(statusCode)
    , m_errorText(errorText)
{
}

JsonResponse JsonResponse::jsonParseError(const QJsonParseError& error)
{
    return badRequest(QStringLiteral("JSON Parse Error: ") + error.errorString());
}

JsonResponse JsonResponse::calyteResponseError(const client_server_protocol::ResponseError& error)
{
    QString notFoundText;
    // The error is told apart by its text alone; on a match the text put into notFoundText is
    // sent, without the "Request Error: " prefix.
    if (PermissionOutcome::isNotFoundText(error.errorText(), &notFoundText))
        return notFound(notFoundText);
    return badRequest(QStringLiteral("Request Error: ") + error.errorText());
}

void JsonResponse::setTo(HttpResponse* response) const
{
    setBodyTo(response);
    // The status sent is the one setBodyTo has just stored, so the two calls must keep this order.
    response->send(response->statusCode());
}

void JsonResponse::setBodyTo(HttpResponse* response) const
{
    response->setStatusCode(m_statusCode);
    // Works on a copy, so the answer itself stays unchanged. A notFound("No user") gives
    // "errorText" "No user" and "httpStatusCode" 404.
    QJsonObject object = m_object;
    object.insert(QStringLiteral("httpStatusCode"), m_statusCode.value());
    if (!m_errorText.isEmpty())
        object.insert(QStringLiteral("errorText"), m_errorText);
    response->setMessageBody(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

}  // namespace http_request_processor_impl
