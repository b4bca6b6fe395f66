/*
 * Declares a handler keyed by a room id, whose response type is the one the comment list also
 * reads.
 */
#pragma once

#include "TextMessagesInRoomResponse.h"
#include "TypedRouteHandler.h"

namespace http_request_processor_impl {

// GET /api/v1/rooms/{roomId}/messages: a page of a room's top-level messages.
class GetTextMessagesJsonRequestHandler
    : public NativeRouteHandler<client_server_protocol::TextMessagesInRoomResponse, RouteId::RoomId>
{
public:
    // Can return null when the query string is not acceptable; error is then what the caller has
    // to answer with.
    client_server_protocol::Request* createRequest(CalyteHttpRequestContext* context, const Path& path,
                                                   JsonResponse* error) const override;
    void onResponse(CalyteHttpRequestContext* context,
                    const client_server_protocol::TextMessagesInRoomResponse& response) const override;
};

}  // namespace http_request_processor_impl
