#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/status: the requester's user id.
class GetStatusJsonRequestHandler : public PathRouteHandler<>
{
public:
    void onRequest(CalyteHttpRequestContext* context, const Path& path) override;
};

}  // namespace http_request_processor_impl
