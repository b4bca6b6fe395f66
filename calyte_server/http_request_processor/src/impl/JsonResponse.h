#pragma once

#include "HttpResponseStatusCode.h"

#include <QJsonObject>
#include <QString>

class HttpResponse;
class QJsonParseError;

namespace client_server_protocol {
class ResponseError;
}  // namespace client_server_protocol

namespace http_request_processor_impl {

// One Web API answer: its status, its JSON members and, on failure, its error text.
class JsonResponse
{
public:
    // 200 with the members.
    explicit JsonResponse(const QJsonObject& object);
    JsonResponse(const HttpResponseStatusCode& statusCode, const QString& errorText);

    static JsonResponse noError() { return JsonResponse(QJsonObject()); }
    static JsonResponse badRequest(const QString& text) { return JsonResponse(400, text); }
    static JsonResponse forbidden(const QString& text) { return JsonResponse(403, text); }
    static JsonResponse notFound(const QString& text) { return JsonResponse(404, text); }
    static JsonResponse internalServerError(const QString& text) { return JsonResponse(500, text); }
    static JsonResponse jsonParseError(const QJsonParseError& error);
    // 404 in plain words for an entity that does not exist, else 400 with the text.
    static JsonResponse calyteResponseError(const client_server_protocol::ResponseError& error);

    const HttpResponseStatusCode& statusCode() const { return m_statusCode; }
    const QJsonObject& object() const { return m_object; }
    const QString& errorText() const { return m_errorText; }
    bool isOk() const { return m_statusCode.value() == 200; }

    // Sends the members with "httpStatusCode" (overwritten) and a non-empty "errorText", as
    // indented JSON with sorted keys.
    void setTo(HttpResponse* response) const;
    // The same as the response's status and body, not sent.
    void setBodyTo(HttpResponse* response) const;

private:
    HttpResponseStatusCode m_statusCode;
    QJsonObject m_object;
    QString m_errorText;
};

}  // namespace http_request_processor_impl
