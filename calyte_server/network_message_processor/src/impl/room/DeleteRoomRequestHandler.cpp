/*
 * Looks the room up, hands the deletion to the room engine, logs who asked for it and then
 * answers. An unknown id ends the request before the engine is asked to delete anything.
 */
#include "CalyteServer.h"
#include "DeleteRoomRequest.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "UserEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Deletes a room with its messages, attachments, picture and memberships.
class DeleteRoomRequestHandler : public RequestHandlerOf<DeleteRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* DeleteRoomRequestHandler::handle()
{
    Engine* engine = server()->engine();
    RoomEngine* rooms = engine->roomEngine();
    const qint64 roomId = m_request.roomId();
    // A second request for the same room ends here with an error once the first has deleted it.
    if (rooms->findRoomByRoomId(roomId).isNull())
        return new DeleteRoomResponse(m_request.requestId(),
                                      ResponseError(EngineError::msgRoomNotFoundByRoomId(roomId)));
    rooms->deleteRoomByRoomId(roomId);
    // The user name is filled in last, so a name that contains %1 is not taken for the room id's
    // place.
    qDebug().noquote() << QStringLiteral("Room Deleted, room ID: '%1', user '%2'")
                              .arg(roomId)
                              .arg(engine->userEngine()->findUserByUserId(userId()).userName());
    return new DeleteRoomResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(DeleteRoomRequestHandler)

}  // namespace network_message_processor_impl
