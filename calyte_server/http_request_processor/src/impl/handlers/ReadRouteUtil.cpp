#include "ReadRouteUtil.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

#include <limits>

using namespace client_server_protocol;

namespace http_request_processor_impl {

qint64 ReadRouteUtil::queryInt64(const HttpRequest* request, const char* name, qint64 absentValue)
{
    const HttpRequestParam param = request->query().param(QLatin1String(name));
    if (param.isNull())
        return absentValue;
    bool ok = false;
    const qint64 value = param.value().toLongLong(&ok, 10);
    return ok ? value : 0;
}

Request* ReadRouteUtil::createTextMessagesInRoomRequest(const HttpRequest* request, qint64 roomId,
                                                        qint64 parentTextMessageId)
{
    qint64 cursor = queryInt64(request, "cursor", -1);
    int limit = -1;
    const HttpRequestParam limitParam = request->query().param(QStringLiteral("limit"));
    if (!limitParam.isNull()) {
        bool ok = false;
        limit = limitParam.value().toInt(&ok, 10);
        if (!ok)
            limit = 0;
    }
    const QString direction = request->query().param(QStringLiteral("direction")).value();
    const MessageFetchDirection fetchDirection =
        direction == QLatin1String("backward") || direction == QLatin1String("back") ? MessageFetchDirection::Previous
                                                                                       : MessageFetchDirection::Next;
    if (cursor == -1)
        cursor = fetchDirection == MessageFetchDirection::Next ? 0 : std::numeric_limits<qint64>::max();
    if (limit == -1)
        limit = std::numeric_limits<int>::max();
    return new TextMessagesInRoomRequest(Request::nextRequestId(), roomId, parentTextMessageId, cursor, limit,
                                         fetchDirection);
}

QJsonArray ReadRouteUtil::textMessagesToJson(const TextMessagesInRoomResponse& response, bool isComments)
{
    QJsonArray messages;
    for (const TextMessage& message : response.textMessages()) {
        if (message.isComment() != isComments)
            continue;
        messages.append(JsonConverter::toJson(message, response.attachments(),
                                              response.commentCountByMessageId().value(message.textMessageId(), 0)));
    }
    return messages;
}

void ReadRouteUtil::sendThumbnail(HttpResponse* response, const QByteArray& jpeg)
{
    HttpHeaders& headers = response->headers();
    headers.append(QStringLiteral("Content-Length"), QString::number(jpeg.size()));
    headers.append(QStringLiteral("Content-Type"), QStringLiteral("image/jpeg"));
    headers.append(QStringLiteral("Content-Disposition"), QStringLiteral("inline; filename=\"avatar.jpg\""));
    response->setStatusCode(HttpResponseStatusCode(200));
    response->send(jpeg);
}

void ReadRouteUtil::sendNotFound(HttpResponse* response)
{
    JsonResponse(HttpResponseStatusCode(404), QString()).setTo(response);
}

}  // namespace http_request_processor_impl
