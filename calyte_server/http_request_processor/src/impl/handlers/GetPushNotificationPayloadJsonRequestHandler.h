#pragma once

#include "TextMessagesResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/push-notification/{textMessageId}: what a push of the message carries; also served while the
// Web API is switched off.
class GetPushNotificationPayloadJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::TextMessagesResponse, RouteId::TextMessageId>
{
public:
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::TextMessagesResponse& response) const override;
};

}  // namespace http_request_processor_impl
