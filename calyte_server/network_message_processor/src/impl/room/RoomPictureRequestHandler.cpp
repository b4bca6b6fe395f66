#include "RoomPictureRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "PictureLookup.h"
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
    return newPictureResponse<RoomPictureResponse, RoomPicture>(
        m_request.requestId(), roomId, pictures->roomPictureLastModifiedUtcMillisByRoomId(roomId),
        m_request.roomPictureLastModifiedUtcMillis(), [&] { return pictures->findRoomPictureByRoomId(roomId); });
}

}  // namespace network_message_processor_impl
