#pragma once

#include <QList>
#include <QtGlobal>

class CalyteServer;
class UserSession;

namespace network_message_processor_impl {

// Every session of the users who share a room with the user, his own included; by ascending user
// id, each user's sessions newest first.
QList<UserSession*> mutualRoomUserSessions(CalyteServer* server, qint64 userId);

}  // namespace network_message_processor_impl
