#include "RoomsByRoomIdsRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "RoomEngine.h"
#include "RoomsByRoomIdsResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

RoomsByRoomIdsRequestHandler::RoomsByRoomIdsRequestHandler(const RoomsByRoomIdsRequest& request)
    : m_request(request)
{
}

Response* RoomsByRoomIdsRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const FlatSet<qint64> ownRoomIds = engine->userToRoomRelationEngine()->roomIdsByUserId(userId());
    const RoomSet rooms = engine->roomEngine()->roomsByRoomIds(m_request.roomIds()).roomsByRoomIds(ownRoomIds);
    QList<UserToRoomRelation> relations;
    for (const Room& room : rooms)
        relations.append(engine->userToRoomRelationEngine()->userToRoomRelationsByRoomId(room.roomId()).list());
    return new RoomsByRoomIdsResponse(m_request.requestId(), rooms, UserToRoomRelationSet(relations));
}

}  // namespace network_message_processor_impl
