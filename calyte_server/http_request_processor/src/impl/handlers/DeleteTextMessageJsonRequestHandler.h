#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// DELETE /api/v1/messages/{textMessageId}.
class DeleteTextMessageJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
