#pragma once

#include "FlatSet.h"

#include <QList>
#include <QtGlobal>

class CalyteServer;
class UserSession;

namespace network_message_processor_impl {

// The push side of a nudge: one push to every session of the nudged members of the room that
// has a device token, whether or not it is connected. Made on the stack for each nudge.
class NudgePushNotificationSender
{
public:
    explicit NudgePushNotificationSender(CalyteServer* server);

    // Users who are not members of the room get nothing.
    void sendNudgeNotification(qint64 roomId, qint64 senderUserId, const FlatSet<qint64>& userIds);

private:
    // Every session of every member of the room.
    QList<UserSession*> userSessionsByRoomId(qint64 roomId) const;
    void sendNudgeNotification(qint64 roomId, qint64 senderUserId, UserSession* session);

    CalyteServer* const m_server;
};

}  // namespace network_message_processor_impl
