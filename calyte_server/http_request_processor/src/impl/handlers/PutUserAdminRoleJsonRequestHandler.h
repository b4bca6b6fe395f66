#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{userId}/admin-role and every longer path: "isAdmin" true grants the role, false removes it.
class PutUserAdminRoleJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
