/*
 * Relays a remote input event by walking the controlled user's sessions, asking each one's keeper
 * for consent, and sending once to the connections gathered.
 */
#include "RemoteUserInputEventHandler.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "RemoteControlAccessKeeper.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void RemoteUserInputEventHandler::handle(const RemoteUserInputEvent& event, CalyteServer* server,
                                         UserSession* session, TcpConnection*)
{
    // The master id comes with the event, so it must match the sending session's user before any
    // keeper is asked about it.
    if (session->userId() != event.masterUserId())
        return;
    const ConnectionSelector selector(server);
    TcpConnectionList connections;
    for (const UserSession* slaveSession : server->userSessionPool()->userSessionsByUserId(event.slaveUserId())) {
        if (slaveSession->remoteControlAccessKeeper()->isRemoteControlEnabledForUserInRoom(event.masterUserId(),
                                                                                           event.roomId())) {
            // A consenting session may have no connection at the moment; it is skipped.
            if (TcpConnection* connection = selector.findConnectionByUserSessionId(slaveSession->userSessionId()))
                connections.append(connection);
        }
    }
    connections.sendToAll(event);
}

}  // namespace network_message_processor_impl
