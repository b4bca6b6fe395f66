#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QJsonArray>

class HttpRequest;
class HttpResponse;

namespace client_server_protocol {
class TextMessagesInRoomResponse;
}  // namespace client_server_protocol

namespace http_request_processor_impl {

// Steps shared by the read routes.
class ReadRouteUtil
{
public:
    // A page request from the query: "cursor" (absent: the start of the direction), "limit"
    // (absent: no limit; not a 32-bit number: 0) and "direction" ("backward" or "back" go to
    // older messages, anything else to newer ones).
    static client_server_protocol::Request* createTextMessagesInRoomRequest(const HttpRequest* request, qint64 roomId,
                                                                            qint64 parentTextMessageId);
    // The page's comments or its top-level messages, with their comment counts and attachments.
    static QJsonArray textMessagesToJson(const client_server_protocol::TextMessagesInRoomResponse& response,
                                         bool isComments);
    // A query parameter as a decimal 64-bit number: absentValue when absent, 0 when no number.
    static qint64 queryInt64(const HttpRequest* request, const char* name, qint64 absentValue);

    // 200 with a JPEG thumbnail shown inline.
    static void sendThumbnail(HttpResponse* response, const QByteArray& jpeg);
    // An answer without body text.
    static void sendNotFound(HttpResponse* response);
};

}  // namespace http_request_processor_impl
