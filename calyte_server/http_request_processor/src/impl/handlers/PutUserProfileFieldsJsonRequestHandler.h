#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// PUT /api/v1/users/{userId}/profile-fields and every longer path: the whole profile; keys left out are sent empty or false.
class PutUserProfileFieldsJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context, const RouteArgs& args,
                                                         JsonResponse* error) const override;
};

}  // namespace http_request_processor_impl
