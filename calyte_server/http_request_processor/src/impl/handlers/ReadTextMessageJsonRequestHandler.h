#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/messages/{textMessageId}/read: marks the message read at a time the native handler decides.
class ReadTextMessageJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::TextMessageId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
