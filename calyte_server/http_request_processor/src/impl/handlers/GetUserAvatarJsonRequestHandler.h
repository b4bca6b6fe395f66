#pragma once

#include "TypedRouteHandler.h"
#include "UserThumbnailsResponse.h"

namespace http_request_processor_impl {

// GET /api/v1/users/{userId}/avatar.jpg: the user's thumbnail, empty for a user without picture;
// 404 for a user that does not exist.
class GetUserAvatarJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::UserThumbnailsResponse, RouteId::UserId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::UserThumbnailsResponse& response) const override;
};

}  // namespace http_request_processor_impl
