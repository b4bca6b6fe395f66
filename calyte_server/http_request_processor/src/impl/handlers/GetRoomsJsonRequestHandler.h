/*
 * Declares a handler without a route id: the requester alone determines the result. It shares its
 * response type with GetUsersJsonRequestHandler, which reads the users of the same chart.
 */
#pragma once

#include "TypedRouteHandler.h"
#include "UsersToRoomsChartResponse.h"

namespace http_request_processor_impl {

// GET /api/v1/rooms: the requester's rooms as the requester sees them.
class GetRoomsJsonRequestHandler : public NativeRouteHandler<client_server_protocol::UsersToRoomsChartResponse>
{
public:
    // Takes nothing from the path or the context.
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::UsersToRoomsChartResponse& response) const override;
};

}  // namespace http_request_processor_impl
