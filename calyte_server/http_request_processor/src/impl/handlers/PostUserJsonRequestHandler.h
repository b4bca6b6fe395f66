#pragma once

#include "CreateUserResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/users: a new user; the password goes only into the protocol request.
class PostUserJsonRequestHandler : public NativeRouteHandler<client_server_protocol::CreateUserResponse>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::CreateUserResponse& response) const override;
};

}  // namespace http_request_processor_impl
