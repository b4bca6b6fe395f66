#include "RoomPicturesChecksumRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "RoomPicturesChecksumResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

RoomPicturesChecksumRequestHandler::RoomPicturesChecksumRequestHandler(const RoomPicturesChecksumRequest& request)
    : m_request(request)
{
}

Response* RoomPicturesChecksumRequestHandler::handle()
{
    Engine* engine = server()->engine();
    return new RoomPicturesChecksumResponse(
        m_request.requestId(),
        engine->roomPictureEngine()->roomPicturesChecksumByRoomIds(engine->roomEngine()->roomsByUserId(userId()).roomIds()));
}

}  // namespace network_message_processor_impl
