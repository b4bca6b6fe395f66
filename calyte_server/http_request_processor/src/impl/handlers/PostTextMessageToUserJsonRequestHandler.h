#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// POST /api/v1/users/{id}/messages: a plain-text message into the private room of the requester and the user; the room is never created here.
class PostTextMessageToUserJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;
};

}  // namespace http_request_processor_impl
