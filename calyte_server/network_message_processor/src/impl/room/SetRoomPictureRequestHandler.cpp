#include "SetRoomPictureRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "SetRoomPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetRoomPictureRequestHandler::SetRoomPictureRequestHandler(const SetRoomPictureRequest& request)
    : m_request(request)
{
}

Response* SetRoomPictureRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const qint64 roomId = m_request.roomId();
    if (engine->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new SetRoomPictureResponse(m_request.requestId(),
                                          ResponseError(EngineError::msgRoomNotFoundByRoomId(roomId)));
    if (m_request.roomPictureData().isEmpty())
        engine->roomPictureEngine()->deleteRoomPictureByRoomId(roomId);
    else
        engine->roomPictureEngine()->createOrUpdateRoomPicture(roomId, m_request.roomPictureData(),
                                                               RoomPictureProperties());
    return new SetRoomPictureResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
