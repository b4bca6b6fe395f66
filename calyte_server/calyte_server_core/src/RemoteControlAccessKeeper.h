#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QObject>
#include <QtGlobal>
#include <map>

class CalyteServer;
class UserSession;

// Which users may control the owning session's shared screen, per room; tells them when that
// changes, withdraws every grant when the session ends and repeats a grant to a permitted user's
// new session. The pool indexes the keepers by the users they grant and calls them itself, so a
// session's start or end reaches only the keepers it concerns. Owned by its session, without a
// QObject parent. Main thread only.
class RemoteControlAccessKeeper : public QObject
{
    Q_OBJECT

public:
    // The id is the owning session's own member, so it lives as long as the keeper.
    RemoteControlAccessKeeper(CalyteServer* server, const QByteArray& userSessionId);
    ~RemoteControlAccessKeeper() override;

    bool isRemoteControlEnabledForUserInRoom(qint64 userId, qint64 roomId) const;
    void setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64>& userIds);
    void disableRemoteControlForRoom(qint64 roomId);
    void disableRemoteControlForAllUsers();

    // Called by the pool for a new session of a user this keeper grants.
    void onUserSessionCreated(UserSession* session);
    // The order in which the keepers were made, by which the pool calls them.
    quint64 sequence() const { return m_sequence; }

private:
    // Tells the pool's index which users this keeper grants now.
    void updateGrantIndex();
    void handleUserSessionCreated(const QByteArray& userSessionId);
    // The owning session's user; -1 when the session is not in the pool.
    qint64 allowingUserId() const;
    void sendToUsers(qint64 roomId, const FlatSet<qint64>& enabledUserIds, const FlatSet<qint64>& recipients) const;

    CalyteServer* const m_server;
    const QByteArray& m_ownUserSessionId;
    const quint64 m_sequence;
    std::map<qint64, FlatSet<qint64>> m_enabledUserIdsByRoomId;
    // The union over the rooms, as the pool's index has it.
    FlatSet<qint64> m_indexedUserIds;
};
