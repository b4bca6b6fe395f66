#pragma once

#include "HttpRequestHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/room-permissions/{id}: the requester's effective rights in the room.
class GetRoomPermissionsJsonRequestHandler : public HttpRequestHandler
{
public:
    const RequestHandlerMatcher& matcher() const override;
    void onHttpRequest(CalyteHttpRequestContext* context) override;
};

}  // namespace http_request_processor_impl
