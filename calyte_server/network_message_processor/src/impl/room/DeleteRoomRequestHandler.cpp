#include "DeleteRoomRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

DeleteRoomRequestHandler::DeleteRoomRequestHandler(const DeleteRoomRequest& request)
    : m_request(request)
{
}

Response* DeleteRoomRequestHandler::handle()
{
    Engine* engine = server()->engine();
    RoomEngine* rooms = engine->roomEngine();
    const qint64 roomId = m_request.roomId();
    if (rooms->findRoomByRoomId(roomId).isNull())
        return new DeleteRoomResponse(m_request.requestId(),
                                      ResponseError(EngineError::msgRoomNotFoundByRoomId(roomId)));
    rooms->deleteRoomByRoomId(roomId);
    qDebug().noquote() << QStringLiteral("Room Deleted, room ID: '%1', user '%2'")
                              .arg(roomId)
                              .arg(engine->userEngine()->findUserByUserId(userId()).userName());
    return new DeleteRoomResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
