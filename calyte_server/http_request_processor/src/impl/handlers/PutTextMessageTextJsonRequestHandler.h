#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/rooms/{roomId}/messages/{textMessageId}/content: replaces the message's text only; its type, markup and properties go back as stored. The room of the path must be an id but is not used.
class PutTextMessageTextJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::TextMessageId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
