#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{id}/admin-role and every longer path: "isAdmin" true grants the role, anything else removes it.
class PutUserAdminRoleJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;
};

}  // namespace http_request_processor_impl
