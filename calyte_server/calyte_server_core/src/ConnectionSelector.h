#pragma once

#include "ClientType.h"
#include "FlatSet.h"
#include "TcpConnectionList.h"

#include <QByteArray>
#include <QtGlobal>

class CalyteServer;
class TcpConnection;

// Picks the connections to write to: one per session, the one bound to it most recently;
// sessions without a bound connection are skipped. Built on the stack for each send.
class ConnectionSelector
{
public:
    explicit ConnectionSelector(CalyteServer* server);

    // Null for an unknown session or one without a bound connection.
    TcpConnection* findConnectionByUserSessionId(const QByteArray& userSessionId) const;
    // The user's sessions newest first.
    TcpConnectionList connectionsByUserId(qint64 userId) const;
    // By ascending user id; no connection twice.
    TcpConnectionList connectionsByUserIds(const FlatSet<qint64>& userIds) const;
    TcpConnectionList connectionsByRoomId(qint64 roomId) const;
    // In the pool's own order.
    TcpConnectionList connectionForEveryUserSession() const;
    TcpConnectionList connectionsByClientType(const ClientType& clientType) const;
    TcpConnectionList connectionsByMutualRooms(qint64 userId) const;
    // Everybody who shares a room with the user, and every administrator.
    TcpConnectionList connectionsOfObservingUsers(qint64 userId) const;

private:
    template <typename Sessions>
    TcpConnectionList connectionsOfSessions(const Sessions& sessions) const;

    CalyteServer* const m_server;
};
