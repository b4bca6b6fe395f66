/*
 * Turns a session, user, room or client type into connections to send to. Where a room or a shared
 * membership is asked for, the engine supplies the user ids and the RecipientIndex the
 * connections; the queries over many sessions walk the UserSessionPool and look up each session's
 * connection. No result is kept between calls, so each answer reflects the moment it was asked
 * for.
 */
#include "ConnectionSelector.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "RecipientIndex.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSet.h"
#include "UserToRoomRelationEngine.h"

ConnectionSelector::ConnectionSelector(CalyteServer* server)
    : m_server(server)
{
}

TcpConnection* ConnectionSelector::findConnectionByUserSessionId(const QByteArray& userSessionId) const
{
    return m_server->recipientIndex()->connectionOfSession(userSessionId);
}

// Being private, the template can be defined here beside its callers instead of in the header.
template <typename Sessions>
TcpConnectionList ConnectionSelector::connectionsOfSessions(const Sessions& sessions) const
{
    TcpConnectionList result;
    for (const UserSession* session : sessions) {
        if (TcpConnection* connection = findConnectionByUserSessionId(session->userSessionId()))
            result.append(connection);
    }
    return result;
}

TcpConnectionList ConnectionSelector::connectionsByUserId(qint64 userId) const
{
    return m_server->recipientIndex()->connectionsOfUser(userId);
}

TcpConnectionList ConnectionSelector::connectionsByUserIds(const FlatSet<qint64>& userIds) const
{
    return m_server->recipientIndex()->connectionsOfUsers(userIds);
}

TcpConnectionList ConnectionSelector::connectionsByRoomId(qint64 roomId) const
{
    // The index also returns the sessions with a device token, which only the push hand-over
    // needs.
    return m_server->recipientIndex()->recipientsOfRoom(roomId, m_server->engine()->userEngine()->userIdsByRoomId(roomId))
        .connections;
}

TcpConnectionList ConnectionSelector::connectionForEveryUserSession() const
{
    return connectionsOfSessions(m_server->userSessionPool()->allUserSessions());
}

TcpConnectionList ConnectionSelector::connectionsByClientType(const ClientType& clientType) const
{
    return connectionsOfSessions(m_server->userSessionPool()->userSessionsByClientType(clientType));
}

TcpConnectionList ConnectionSelector::connectionsByMutualRooms(qint64 userId) const
{
    return connectionsByUserIds(m_server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId));
}

TcpConnectionList ConnectionSelector::connectionsOfObservingUsers(qint64 userId) const
{
    FlatSet<qint64> userIds = m_server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId);
    // A set union, so an administrator who also shares a room counts once: {3, 5} united with {1,
    // 5} gives {1, 3, 5}.
    userIds.unite(m_server->engine()->userEngine()->allUsers().usersByAdminRole(true).userIds());
    return connectionsByUserIds(userIds);
}
