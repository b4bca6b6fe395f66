#include "RoomPictureRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "RoomPictureEngine.h"
#include "RoomPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

RoomPictureRequestHandler::RoomPictureRequestHandler(const RoomPictureRequest& request)
    : m_request(request)
{
}

Response* RoomPictureRequestHandler::handle()
{
    RoomPictureEngine* pictures = server()->engine()->roomPictureEngine();
    const qint64 roomId = m_request.roomId();
    const qint64 stored = pictures->roomPictureLastModifiedUtcMillisByRoomId(roomId);
    if (stored == -1)
        return new RoomPictureResponse(m_request.requestId(), RoomPictureResponse::StatusNotFound, roomId, RoomPicture());
    if (stored == m_request.roomPictureLastModifiedUtcMillis())
        return new RoomPictureResponse(m_request.requestId(), RoomPictureResponse::StatusNotModified, roomId,
                                       RoomPicture());
    return new RoomPictureResponse(m_request.requestId(), RoomPictureResponse::CreatedOrUpdated, roomId,
                                   pictures->findRoomPictureByRoomId(roomId));
}

}  // namespace network_message_processor_impl
