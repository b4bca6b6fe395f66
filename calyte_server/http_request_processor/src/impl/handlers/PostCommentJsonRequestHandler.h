#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/messages/{textMessageId}/comments: a plain-text comment into the parent's room (0 for a parent that does not exist).
class PostCommentJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
