#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/rooms/{roomId}/messages: a plain-text message into the room.
class PostTextMessageToRoomJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::RoomId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
