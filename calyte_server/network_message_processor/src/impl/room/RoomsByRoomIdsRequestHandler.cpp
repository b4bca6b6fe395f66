#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomsByRoomIdsRequest.h"
#include "RoomsByRoomIdsResponse.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The asked rooms of which the requester is a member, with all their memberships; other rooms
// are left out without an error.
class RoomsByRoomIdsRequestHandler : public RequestHandlerOf<RoomsByRoomIdsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(RoomsByRoomIdsRequestHandler)

}  // namespace network_message_processor_impl
