/*
 * Declares a handler that requests a room by its id and answers from the room and member relations
 * in the response.
 */
#pragma once

#include "RoomsByRoomIdsResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/rooms/{roomId}/avatar.jpg: of a private room, the other participant's thumbnail.
class GetRoomAvatarJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::RoomsByRoomIdsResponse, RouteId::RoomId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    // Answers with a 404 for a public room and when no other member has a thumbnail.
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::RoomsByRoomIdsResponse& response) const override;
};

}  // namespace http_request_processor_impl
