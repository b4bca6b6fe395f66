#pragma once

#include "FlatSet.h"
#include "TcpConnectionList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QtGlobal>

class CalyteServer;
class TcpConnection;
class UserSession;

// The sessions of every user and the connections bound to each, kept as sessions begin and end
// and connections bind and go, so that a fan-out finds its recipients by user id with one lookup
// each instead of through the session and connection pools. A room's members are the engine's
// (its relation cache is their authority); this index turns them into sessions and connections.
// Creating or ending a session or a connection costs O(the user's sessions). Main thread only.
class RecipientIndex : public QObject
{
    Q_OBJECT

public:
    // Made after the two pools and before anything else listens to them, so that their listeners
    // already find what they announce.
    explicit RecipientIndex(CalyteServer* server);
    ~RecipientIndex() override;

    // The connection most recently bound to the session and still there; null for a session the
    // pool does not hold or one without a bound connection.
    TcpConnection* connectionOfSession(const QByteArray& userSessionId) const;
    // Most recently created first, the sessions without a connection included.
    QList<UserSession*> sessionsOfUser(qint64 userId) const;
    // By ascending user id, each user's sessions newest first.
    QList<UserSession*> sessionsOfUsers(const FlatSet<qint64>& userIds) const;
    // One connection per session, each session's latest, in the order of sessionsOfUsers.
    TcpConnectionList connectionsOfUser(qint64 userId) const;
    TcpConnectionList connectionsOfUsers(const FlatSet<qint64>& userIds) const;

    // What a room's event goes to: connectionsOfUsers of the members, and of sessionsOfUsers those
    // with a client device token (the only ones a push can be for).
    struct RoomRecipients
    {
        TcpConnectionList connections;
        QList<UserSession*> sessionsWithDeviceToken;
    };
    // Kept for the next event of the same room while its members stay the same and no session,
    // binding or device token changes: a busy room's messages cost no walk over its members.
    RoomRecipients recipientsOfRoom(qint64 roomId, const FlatSet<qint64>& memberIds);

private:
    struct UserEntry;

    struct SessionEntry
    {
        UserSession* session = nullptr;
        UserEntry* user = nullptr;
        // Most recently bound first.
        QList<TcpConnection*> connections;
    };

    struct UserEntry
    {
        qint64 userId = 0;
        // Newest first.
        QList<SessionEntry*> sessions;
        // Each session's latest connection, in the order of the sessions: what a fan-out takes.
        TcpConnectionList connections;
    };

    struct CachedRoom
    {
        FlatSet<qint64> memberIds;
        quint64 generation = 0;
        RoomRecipients recipients;
    };
    // Bounds what the cache holds.
    static constexpr int MaxCachedRooms = 64;

    void onUserSessionCreated(UserSession* session);
    void onUserSessionDestroyed(UserSession* session);
    void onUserSessionIdSet(TcpConnection* connection);
    void onConnectionDestroyed(TcpConnection* connection);
    void addConnection(SessionEntry* entry, TcpConnection* connection);
    void updateConnections(UserEntry* user);

    CalyteServer* const m_server;
    QHash<QByteArray, SessionEntry*> m_sessionsById;
    QHash<qint64, UserEntry*> m_usersById;
    // Counts the changes that alter any result, so that a cached one knows it is still right.
    quint64 m_generation = 0;
    QHash<qint64, CachedRoom> m_cachedRooms;
};
