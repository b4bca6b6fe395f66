#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/rooms: the requester's rooms as the requester sees them.
class GetRoomsJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;
};

}  // namespace http_request_processor_impl
