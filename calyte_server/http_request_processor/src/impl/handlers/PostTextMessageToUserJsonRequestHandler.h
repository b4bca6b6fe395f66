#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/users/{userId}/messages: a plain-text message into the private room of the requester and the user; the room is never created here.
class PostTextMessageToUserJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::UserId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
