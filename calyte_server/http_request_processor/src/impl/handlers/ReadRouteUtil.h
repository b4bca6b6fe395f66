#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QJsonArray>

class HttpRequest;
class HttpResponse;

namespace http_request_processor_impl {
class JsonResponse;
}  // namespace http_request_processor_impl

namespace client_server_protocol {
class TextMessagesInRoomResponse;
}  // namespace client_server_protocol

namespace http_request_processor_impl {

// Steps shared by the read routes.
class ReadRouteUtil
{
public:
    // A page request from the query: "cursor" (absent or -1: the start of the direction), "limit"
    // (a 32-bit number from 0; absent or -1: no limit) and "direction" ("backward" or "back" go to
    // older messages, "forward" or absent to newer ones). Null, with *error naming the parameter, for
    // a value of another form.
    static client_server_protocol::Request* createTextMessagesInRoomRequest(const HttpRequest* request, qint64 roomId,
                                                                            qint64 parentTextMessageId,
                                                                            JsonResponse* error);
    // The page's comments or its top-level messages, with their comment counts and attachments.
    static QJsonArray textMessagesToJson(const client_server_protocol::TextMessagesInRoomResponse& response,
                                         bool isComments);
    // A query parameter as a decimal 64-bit number, absentValue when absent; false, with *error
    // naming it, when it is no such number.
    static bool queryInt64(const HttpRequest* request, const char* name, qint64 absentValue, qint64* value,
                           JsonResponse* error);
    // 400 "Invalid '<name>' parameter".
    static JsonResponse invalidParameter(const char* name);

    // 200 with a JPEG thumbnail shown inline.
    static void sendThumbnail(HttpResponse* response, const QByteArray& jpeg);
    // An answer without body text.
    static void sendNotFound(HttpResponse* response);
};

}  // namespace http_request_processor_impl
