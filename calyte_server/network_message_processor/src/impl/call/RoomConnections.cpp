/*
 * Builds the receiver list of a room relay. The sender is taken out by session id, not user id, so
 * the same user's other sessions stay in.
 */
#include "RoomConnections.h"

#include "ConnectionSelector.h"
#include "UserSession.h"

namespace network_message_processor_impl {

TcpConnectionList RoomConnections::of(CalyteServer* server, qint64 roomId, const UserSession* sendingSession,
                                      bool keepSendingSession)
{
    TcpConnectionList connections = ConnectionSelector(server).connectionsByRoomId(roomId);
    if (!keepSendingSession)
        connections.removeAllByUserSessionId(sendingSession->userSessionId());
    return connections;
}

}  // namespace network_message_processor_impl
