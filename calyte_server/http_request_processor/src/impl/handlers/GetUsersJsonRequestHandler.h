/*
 * Declares a handler without a route id; the same chart response that yields the room list is read
 * here for its user ids.
 */
#pragma once

#include "TypedRouteHandler.h"
#include "UsersToRoomsChartResponse.h"

namespace http_request_processor_impl {

// GET /api/v1/users: the users the requester may see.
class GetUsersJsonRequestHandler : public NativeRouteHandler<client_server_protocol::UsersToRoomsChartResponse>
{
public:
    // Needs neither the path nor the context.
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::UsersToRoomsChartResponse& response) const override;
};

}  // namespace http_request_processor_impl
