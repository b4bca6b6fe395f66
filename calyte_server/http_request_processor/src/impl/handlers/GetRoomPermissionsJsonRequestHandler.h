#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/room-permissions/{roomId}: the requester's effective rights in the room.
class GetRoomPermissionsJsonRequestHandler : public PathRouteHandler<RouteId::RoomId>
{
public:
    void onRequest(CalyteHttpRequestContext* context, const Path& path) override;
};

}  // namespace http_request_processor_impl
