/*
 * Stores or deletes the picture of an existing room through the picture engine, choosing between
 * the two by whether the request carries any data. The room record itself is only looked up, not
 * rewritten.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "SetRoomPictureRequest.h"
#include "SetRoomPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Stores a room's picture; empty picture data removes it.
class SetRoomPictureRequestHandler : public RequestHandlerOf<SetRoomPictureRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetRoomPictureRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const qint64 roomId = m_request.roomId();
    // The check comes before both branches, so an unknown room id gets an error and neither stores
    // nor deletes a picture.
    if (engine->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new SetRoomPictureResponse(m_request.requestId(),
                                          ResponseError(EngineError::msgRoomNotFoundByRoomId(roomId)));
    // Removal has no request of its own here: zero bytes delete, one byte or more creates or
    // replaces the picture, with default properties.
    if (m_request.roomPictureData().isEmpty())
        engine->roomPictureEngine()->deleteRoomPictureByRoomId(roomId);
    else
        engine->roomPictureEngine()->createOrUpdateRoomPicture(roomId, m_request.roomPictureData(),
                                                               RoomPictureProperties());
    return new SetRoomPictureResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetRoomPictureRequestHandler)

}  // namespace network_message_processor_impl
