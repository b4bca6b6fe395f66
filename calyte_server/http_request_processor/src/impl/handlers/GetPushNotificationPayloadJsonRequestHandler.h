#pragma once

#include "HttpToCalyteProtocolRequestHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/push-notification/{id}: what a push of the message carries; also served while the
// Web API is switched off.
class GetPushNotificationPayloadJsonRequestHandler : public HttpToCalyteProtocolRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    client_server_protocol::Request* createCalyteRequest(CalyteHttpRequestContext* context,
                                                         JsonResponse* error) const override;
    void onCalyteResponse(CalyteHttpRequestContext* context,
                          const client_server_protocol::Response* response) const override;
    bool isWebApiExclusiveUsage() const override { return false; }
};

}  // namespace http_request_processor_impl
