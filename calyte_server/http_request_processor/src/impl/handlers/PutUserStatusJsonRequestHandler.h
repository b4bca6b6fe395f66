#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{userId}/status and every longer path: "status" 0 Active, 1 Suspended or 2 DeletionInProgress.
class PutUserStatusJsonRequestHandler : public NativeRouteHandler<client_server_protocol::Response, RouteId::UserId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
