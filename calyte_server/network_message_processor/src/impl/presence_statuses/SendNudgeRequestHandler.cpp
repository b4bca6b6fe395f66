#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "Engine.h"
#include "NudgeEvent.h"
#include "NudgePushNotificationSender.h"
#include "RequestHandlerOf.h"
#include "SendNudgeRequest.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Nudges the named members of a room: a NudgeEvent to each connection of each of them and a nudge
// push to each of their sessions with a device token, connected or not. Non-members are skipped.
class SendNudgeRequestHandler : public RequestHandlerOf<SendNudgeRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SendNudgeRequestHandler::handle()
{
    const FlatSet<qint64> memberIds =
        server()->engine()->userToRoomRelationEngine()->userIdsByRoomId(m_request.roomId());
    const ConnectionSelector selector(server());
    const NudgeEvent event(m_request.roomId(), userId());
    for (const qint64 targetUserId : m_request.userIds()) {
        if (memberIds.contains(targetUserId))
            selector.connectionsByUserId(targetUserId).sendToAll(event);
    }
    NudgePushNotificationSender(server()).sendNudgeNotification(m_request.roomId(), userId(), m_request.userIds());
    return new SendNudgeResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SendNudgeRequestHandler)

}  // namespace network_message_processor_impl
