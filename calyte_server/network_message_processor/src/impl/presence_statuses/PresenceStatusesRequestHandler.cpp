/*
 * Answers a request for presence statuses in two steps: it first builds the set of users the
 * requester may see, then narrows it to the ids named in the request. The statuses come from the
 * server's presence manager, and the handler changes no stored data.
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "PresenceStatusesRequest.h"
#include "PresenceStatusesResponse.h"
#include "PresenceStatusManager.h"
#include "RequestHandlerOf.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The final presence statuses of the users the requester may see: administrators everyone,
// the others themselves and their room-mates; named ids outside of them are left out.
class PresenceStatusesRequestHandler : public RequestHandlerOf<PresenceStatusesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* PresenceStatusesRequestHandler::handle()
{
    Engine* engine = server()->engine();
    const User requester = engine->userEngine()->findUserByUserId(userId());
    // A requester without a user record gets an empty map, not an error response.
    if (requester.isNull()) {
        qCritical().noquote() << EngineError::msgUserNotFoundByUserId(userId());
        return new PresenceStatusesResponse(m_request.requestId(), QMap<qint64, PresenceStatus>());
    }

    FlatSet<qint64> visibleUserIds = requester.isAdmin()
                                         ? engine->userEngine()->allUsers().userIds()
                                         : engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    // Makes sure that requesters without any room still see their own status; inserting an id
    // already in the set changes nothing.
    visibleUserIds.insert(userId());

    QMap<qint64, PresenceStatus> statuses;
    PresenceStatusManager* manager = server()->presenceStatusManager();
    for (const qint64 id : visibleUserIds) {
        // An empty list of ids asks for everyone visible. Looping over the visible set rather than
        // the request keeps other ids out: if 5 and 7 are visible and 7 and 9 are named, only 7 is
        // answered.
        if (m_request.userIds().isEmpty() || m_request.userIds().contains(id))
            statuses.insert(id, manager->finalPresenceStatusByUserId(id));
    }
    return new PresenceStatusesResponse(m_request.requestId(), statuses);
}

CALYTE_REQUEST_HANDLER(PresenceStatusesRequestHandler)

}  // namespace network_message_processor_impl
