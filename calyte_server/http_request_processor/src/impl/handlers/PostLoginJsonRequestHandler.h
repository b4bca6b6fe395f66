#pragma once

#include "LoginResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/login: a login of client type Web; success sets the user session cookie.
class PostLoginJsonRequestHandler : public NativeRouteHandler<client_server_protocol::LoginResponse>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::LoginResponse& response) const override;
};

}  // namespace http_request_processor_impl
