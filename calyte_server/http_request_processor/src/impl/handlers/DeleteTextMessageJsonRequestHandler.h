/*
 * Declares a handler that only builds a request; it takes the plain Response type and overrides no
 * onResponse, so the base class does the answering.
 */
#pragma once

#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// DELETE /api/v1/messages/{textMessageId}.
class DeleteTextMessageJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::Response, RouteId::TextMessageId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
