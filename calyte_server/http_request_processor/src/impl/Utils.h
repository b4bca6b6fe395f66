#pragma once

#include "NetworkMessage.h"

#include <QJsonObject>

class HttpRequest;

namespace network_message_processor_impl {
class RequestHandler;
}  // namespace network_message_processor_impl

namespace http_request_processor_impl {

class CalyteHttpRequestContext;
class JsonResponse;

class Utils
{
public:
    // The body's top-level object; an empty one for any other document. A body that is no JSON
    // stores the parse error in *error.
    static QJsonObject jsonFromHttpRequest(const HttpRequest* request, JsonResponse* error);

    // A new, not started handler for the request as the exchange's requester sends it, or null
    // with the answer to send in *refusal: 403 or 404 with the reason when the permission table
    // refuses it (logged once, at warning level), 500 when no handler serves it. Without a
    // requester the table of requests that need no login serves it.
    static network_message_processor_impl::RequestHandler* tryCreateCalyteRequestHandler(
        CalyteHttpRequestContext* context, const client_server_protocol::Request* request, JsonResponse* refusal);
};

}  // namespace http_request_processor_impl
