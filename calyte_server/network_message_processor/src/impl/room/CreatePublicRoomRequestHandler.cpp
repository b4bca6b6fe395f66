/*
 * Turns a request for a new public room into a stored room with one member, the requester. The
 * name is checked first, then an id is drawn, and the room and its single relation are built
 * around that id and handed over together.
 */
#include "CalyteServer.h"
#include "CreatePublicRoomRequest.h"
#include "CreatePublicRoomResponse.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "RoomEngine.h"
#include "RoomRequestSteps.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// A public room of the trimmed name, the requester its moderator; the room is read back before the
// answer names it.
class CreatePublicRoomRequestHandler : public RequestHandlerOf<CreatePublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* CreatePublicRoomRequestHandler::handle()
{
    // A name of three blanks trims to an empty one and is refused before an id is drawn.
    const QString roomName = m_request.roomName().trimmed();
    if (roomName.isEmpty())
        return new CreatePublicRoomResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Room name is empty.")));
    Engine* engine = server()->engine();
    // Needed before anything is stored, because the room and the relation must carry the same id.
    const qint64 roomId = engine->roomEngine()->nextRoomId();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    UserToRoomRelationProperties moderator;
    moderator.setModerator(true);
    const UserToRoomRelationSet relations(
        QList<UserToRoomRelation> { UserToRoomRelation(userId(), roomId, moderator) });
    // False means the room could not be found afterwards, so its id is not sent out.
    if (!RoomRequestSteps::createRoom(engine, Room(roomId, RoomType::Public, roomName, RoomProperties(), now, now),
                                      relations))
        return new CreatePublicRoomResponse(m_request.requestId(),
                                            ResponseError(QStringLiteral("Cannot create room in database.")));
    return new CreatePublicRoomResponse(m_request.requestId(), roomId);
}

CALYTE_REQUEST_HANDLER(CreatePublicRoomRequestHandler)

}  // namespace network_message_processor_impl
