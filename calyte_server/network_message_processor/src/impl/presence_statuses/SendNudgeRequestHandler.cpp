#include "SendNudgeRequestHandler.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "Engine.h"
#include "NudgeEvent.h"
#include "NudgePushNotificationSender.h"
#include "UserToRoomRelationEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SendNudgeRequestHandler::SendNudgeRequestHandler(const SendNudgeRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
