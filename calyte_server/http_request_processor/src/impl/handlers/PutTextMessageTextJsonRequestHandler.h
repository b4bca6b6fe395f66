#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/rooms/{id}/messages/{id}/content: replaces the message's text only; its type, markup and properties go back as stored. The room of the path is not used.
class PutTextMessageTextJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;
};

}  // namespace http_request_processor_impl
