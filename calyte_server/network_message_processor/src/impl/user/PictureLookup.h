#pragma once

#include <QtGlobal>

namespace network_message_processor_impl {

// The answer to a user's or a room's picture request: status 0 and no picture when none is
// stored (stored time -1), 1 and no picture when the client holds the stored time, else 2 with
// the picture read by find(); a later client time gets the picture too.
template <typename Response, typename Picture, typename Find>
Response* newPictureResponse(int requestId, qint64 id, qint64 storedUtcMillis, qint64 clientUtcMillis, Find find)
{
    if (storedUtcMillis == -1)
        return new Response(requestId, Response::StatusNotFound, id, Picture());
    if (storedUtcMillis == clientUtcMillis)
        return new Response(requestId, Response::StatusNotModified, id, Picture());
    return new Response(requestId, Response::CreatedOrUpdated, id, find());
}

}  // namespace network_message_processor_impl
