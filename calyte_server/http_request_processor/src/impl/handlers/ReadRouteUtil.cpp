/*
 * Reads paging parameters from a query into a TextMessagesInRoomRequest and writes the answers
 * that read routes have in common. The parsing helpers report a bad value by filling *error and
 * returning false or null, so a caller has to stop there. textMessagesToJson takes the matching
 * response and picks either comments or top-level messages from it, while the send helpers write
 * straight to the HttpResponse.
 */
#include "ReadRouteUtil.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "JsonConverter.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

#include <limits>

using namespace client_server_protocol;

namespace http_request_processor_impl {

JsonResponse ReadRouteUtil::invalidParameter(const char* name)
{
    return JsonResponse::badRequest(QStringLiteral("Invalid '") + QLatin1String(name) + QStringLiteral("' parameter"));
}

bool ReadRouteUtil::queryInt64(const HttpRequest* request, const char* name, qint64 absentValue, qint64* value,
                               JsonResponse* error)
{
    const HttpRequestParam param = request->query().param(QLatin1String(name));
    if (param.isNull()) {
        *value = absentValue;
        return true;
    }
    bool ok = false;
    // The conversion also fails on overflow: 9223372036854775808, one above the 64-bit maximum, is
    // refused like a word would be.
    const qint64 number = param.value().toLongLong(&ok, 10);
    if (!ok) {
        *error = invalidParameter(name);
        return false;
    }
    *value = number;
    return true;
}

Request* ReadRouteUtil::createTextMessagesInRoomRequest(const HttpRequest* request, qint64 roomId,
                                                        qint64 parentTextMessageId, JsonResponse* error)
{
    qint64 cursor = -1;
    if (!queryInt64(request, "cursor", -1, &cursor, error))
        return nullptr;
    int limit = -1;
    const HttpRequestParam limitParam = request->query().param(QStringLiteral("limit"));
    if (!limitParam.isNull()) {
        bool ok = false;
        // Read as a 32-bit int rather than through queryInt64, so 2147483648 is refused instead of
        // being cut down later.
        limit = limitParam.value().toInt(&ok, 10);
        // Any other negative count would reach the storage as no limit at all.
        if (!ok || limit < -1) {
            *error = invalidParameter("limit");
            return nullptr;
        }
    }
    const HttpRequestParam directionParam = request->query().param(QStringLiteral("direction"));
    const QString direction = directionParam.value();
    // The comparison is case-sensitive, so "Forward" is refused. An absent parameter skips the
    // test and ends up as Next below.
    if (!directionParam.isNull() && direction != QLatin1String("forward") && direction != QLatin1String("backward")
        && direction != QLatin1String("back")) {
        *error = invalidParameter("direction");
        return nullptr;
    }
    const MessageFetchDirection fetchDirection =
        direction == QLatin1String("backward") || direction == QLatin1String("back") ? MessageFetchDirection::Previous
                                                                                       : MessageFetchDirection::Next;
    // The default cursor depends on the direction, so it can be set only now. Without a cursor,
    // forward starts at 0 and backward at 9223372036854775807, which lies at or beyond every id or
    // time a qint64 can hold.
    if (cursor == -1)
        cursor = fetchDirection == MessageFetchDirection::Next ? 0 : std::numeric_limits<qint64>::max();
    // -1 stands for no limit up to here; the request gets the largest int instead. A limit of 0 is
    // kept as it is.
    if (limit == -1)
        limit = std::numeric_limits<int>::max();
    return new TextMessagesInRoomRequest(Request::nextRequestId(), roomId, parentTextMessageId, cursor, limit,
                                         fetchDirection);
}

QJsonArray ReadRouteUtil::textMessagesToJson(const TextMessagesInRoomResponse& response, bool isComments)
{
    QJsonArray messages;
    for (const TextMessage& message : response.textMessages()) {
        // Messages of the other kind are dropped after the page was fetched, so the array can be
        // shorter than the requested limit, or empty.
        if (message.isComment() != isComments)
            continue;
        // A message without an entry in the count map is given 0 comments.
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
    // Headers and status are set before this call, since they precede the body in an HTTP answer.
    response->send(jpeg);
}

void ReadRouteUtil::sendNotFound(HttpResponse* response)
{
    JsonResponse(HttpResponseStatusCode(404), QString()).setTo(response);
}

}  // namespace http_request_processor_impl
