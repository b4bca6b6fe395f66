#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/messages/{textMessageId}/attachments: the file parts of a multipart form become attachments
// of the message, each answered once its stored copy is verified; a file whose declared
// "Content-SHA1" is not that of its stored copy is answered 422 with its name.
class PostAttachFileJsonRequestHandler : public PathRouteHandler<RouteId::TextMessageId>
{
public:
    void onRequest(CalyteHttpRequestContext* context, const Path& path) override;
};

}  // namespace http_request_processor_impl
