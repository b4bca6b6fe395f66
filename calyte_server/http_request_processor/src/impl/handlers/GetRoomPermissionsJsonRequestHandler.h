#pragma once

#include "HttpRequestHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/room-permissions/{roomId}: the requester's effective rights in the room.
class GetRoomPermissionsJsonRequestHandler : public HttpRequestHandler
{
public:
    void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args) override;
};

}  // namespace http_request_processor_impl
