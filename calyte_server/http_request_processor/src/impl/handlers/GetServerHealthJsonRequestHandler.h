/*
 * Declares a handler without a route id, since the request concerns the server as a whole;
 * onResponse alone decides the shape of the JSON.
 */
#pragma once

#include "ServerHealthResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/server-health: the server's health sample and versions.
class GetServerHealthJsonRequestHandler : public NativeRouteHandler<client_server_protocol::ServerHealthResponse>
{
public:
    // Leaves the context, the path and the error argument unused.
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::ServerHealthResponse& response) const override;
};

}  // namespace http_request_processor_impl
