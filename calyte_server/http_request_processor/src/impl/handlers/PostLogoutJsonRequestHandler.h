#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/logout: ends the requester's user session; the browser keeps its cookie.
class PostLogoutJsonRequestHandler : public NativeRouteHandler<client_server_protocol::Response>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
