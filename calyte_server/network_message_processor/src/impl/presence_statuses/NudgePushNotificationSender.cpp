/*
 * Picks, from the sessions of a room's members, those that belong to a nudged user and have a
 * device token, and hands each one's delivery context to the server's push sender.
 */
#include "NudgePushNotificationSender.h"

#include "CalyteServer.h"
#include "PushNotificationSender.h"
#include "UserSession.h"
#include "UserSessionPool.h"

namespace network_message_processor_impl {

NudgePushNotificationSender::NudgePushNotificationSender(CalyteServer* server)
    : m_server(server)
{
}

void NudgePushNotificationSender::sendNudgeNotification(qint64 roomId, qint64 senderUserId,
                                                        const FlatSet<qint64>& userIds)
{
    // Starting from the room's sessions keeps outsiders out: with members 1, 2 and 3 and nudged
    // users 2 and 9, only the sessions of 2 pass both tests.
    for (UserSession* session : userSessionsByRoomId(roomId)) {
        if (session->clientDeviceToken().isEmpty())
            continue;
        if (userIds.contains(session->userId()))
            sendNudgeNotification(roomId, senderUserId, session);
    }
}

QList<UserSession*> NudgePushNotificationSender::userSessionsByRoomId(qint64 roomId) const
{
    return m_server->userSessionPool()->userSessionsByRoomIds(FlatSet<qint64>{roomId});
}

void NudgePushNotificationSender::sendNudgeNotification(qint64 roomId, qint64 senderUserId, UserSession* session)
{
    m_server->pushNotificationSender()->sendNudgePushNotification(senderUserId, roomId, session->pushDeliveryContext());
}

}  // namespace network_message_processor_impl
