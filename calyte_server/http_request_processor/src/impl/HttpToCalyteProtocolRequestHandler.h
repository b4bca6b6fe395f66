#pragma once

#include "HttpRequestHandler.h"
#include "NetworkMessage.h"

#include <functional>

namespace http_request_processor_impl {

class JsonResponse;

// A route served by the native request handler of the protocol request it builds, under the
// same dispatch as for native clients (NativeRequestRoutine).
class HttpToCalyteProtocolRequestHandler : public HttpRequestHandler
{
public:
    void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args) override;

    // A new request with a fresh request id, owned by the caller, or null; on a client error
    // *error holds the answer first.
    virtual client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context,
                                                                 const RouteArgs& args, JsonResponse* error) const = 0;
    // Writes the answer of a response without error: 200 with no member of its own unless
    // the route says otherwise.
    virtual void onCalyteResponse(CalyteHttpRequestContext* context,
                                  const client_server_protocol::Response* response) const;

    using RequestObserver = std::function<void(const client_server_protocol::Request& request)>;
    // A test hook that sees every protocol request a route builds; returns the one before.
    static RequestObserver setRequestObserver(RequestObserver observer);
};

}  // namespace http_request_processor_impl
