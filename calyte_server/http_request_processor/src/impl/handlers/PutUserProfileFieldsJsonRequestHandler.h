#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{id}/profile-fields and every longer path: the whole profile; keys left out are sent empty or false.
class PutUserProfileFieldsJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;
};

}  // namespace http_request_processor_impl
