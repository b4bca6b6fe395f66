#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{userId}/admin-role and every longer path: "isAdmin" true grants the role, false removes it.
class PutUserAdminRoleJsonRequestHandler : public NativeRouteHandler<client_server_protocol::Response, RouteId::UserId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
