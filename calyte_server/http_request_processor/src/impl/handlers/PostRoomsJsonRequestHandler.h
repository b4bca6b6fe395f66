#pragma once

#include "CreatePrivateRoomResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/rooms: a private room of the requester and "userId"; public rooms are refused.
class PostRoomsJsonRequestHandler : public NativeRouteHandler<client_server_protocol::CreatePrivateRoomResponse>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::CreatePrivateRoomResponse& response) const override;
};

}  // namespace http_request_processor_impl
