#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/messages/{textMessageId}/comments: a plain-text comment into the parent's room (0 for a parent that does not exist).
class PostCommentJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::TextMessageId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
