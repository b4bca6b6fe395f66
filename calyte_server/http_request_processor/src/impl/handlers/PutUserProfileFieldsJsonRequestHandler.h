#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{userId}/profile-fields and every longer path: the whole profile; keys left out are sent empty or false.
class PutUserProfileFieldsJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::UserId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
