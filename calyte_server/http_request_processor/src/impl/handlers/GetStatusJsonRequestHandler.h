#pragma once

#include "HttpRequestHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/status: the requester's user id.
class GetStatusJsonRequestHandler : public HttpRequestHandler
{
public:
    void onHttpRequest(CalyteHttpRequestContext* context, const RouteArgs& args) override;
};

}  // namespace http_request_processor_impl
