#pragma once

#include "NetworkMessage.h"
#include "UserAuthenticator.h"

#include <QByteArray>
#include <QJsonObject>

class HttpRequest;
class NetworkMessageProcessor;

namespace network_message_processor_impl {
class RequestHandler;
}  // namespace network_message_processor_impl

namespace http_request_processor_impl {

class CalyteHttpRequestContext;
class JsonResponse;

// The requester of an exchange as its native requests need it, kept apart from the exchange so
// that work it started goes on after the client has gone.
struct CalyteRequester
{
    static CalyteRequester of(const CalyteHttpRequestContext* context);

    NetworkMessageProcessor* processor = nullptr;
    // -1 without a requester.
    qint64 userId = -1;
    QByteArray userSessionId;
    UserAuthenticator::Requester address;
};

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
    static network_message_processor_impl::RequestHandler* tryCreateCalyteRequestHandler(
        const CalyteRequester& requester, const client_server_protocol::Request* request, JsonResponse* refusal);
};

}  // namespace http_request_processor_impl
