#include "RemoteControlAccessKeeper.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "RemoteControlEnabledEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QMetaObject>

using client_server_protocol::RemoteControlEnabledEvent;

RemoteControlAccessKeeper::RemoteControlAccessKeeper(CalyteServer* server, const QByteArray& userSessionId)
    : m_server(server)
    , m_ownUserSessionId(userSessionId)
{
    connect(m_server->userSessionPool(), &UserSessionPool::userSessionCreated, this,
            &RemoteControlAccessKeeper::onUserSessionCreated);
    connect(m_server->userSessionPool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &RemoteControlAccessKeeper::onSessionAboutToBeDestroyed);
}

bool RemoteControlAccessKeeper::isRemoteControlEnabledForUserInRoom(qint64 userId, qint64 roomId) const
{
    const auto entry = m_enabledUserIdsByRoomId.find(roomId);
    return entry != m_enabledUserIdsByRoomId.end() && entry->second.contains(userId);
}

void RemoteControlAccessKeeper::setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64>& userIds)
{
    const auto entry = m_enabledUserIdsByRoomId.find(roomId);
    if (userIds.isEmpty()) {
        if (entry != m_enabledUserIdsByRoomId.end()) {
            const FlatSet<qint64> oldUserIds = entry->second;
            m_enabledUserIdsByRoomId.erase(entry);
            sendToUsers(roomId, {}, oldUserIds);
        }
        return;
    }
    if (entry == m_enabledUserIdsByRoomId.end()) {
        m_enabledUserIdsByRoomId.emplace(roomId, userIds);
        sendToUsers(roomId, userIds, userIds);
        return;
    }
    if (entry->second == userIds)
        return;
    FlatSet<qint64> removedUserIds;
    for (qint64 userId : entry->second) {
        if (!userIds.contains(userId))
            removedUserIds.insert(userId);
    }
    entry->second = userIds;
    sendToUsers(roomId, userIds, userIds);
    if (!removedUserIds.isEmpty())
        sendToUsers(roomId, {}, removedUserIds);
}

void RemoteControlAccessKeeper::disableRemoteControlForRoom(qint64 roomId)
{
    setRemoteControlEnabled(roomId, {});
}

void RemoteControlAccessKeeper::disableRemoteControlForAllUsers()
{
    const std::map<qint64, FlatSet<qint64>> entries = std::move(m_enabledUserIdsByRoomId);
    m_enabledUserIdsByRoomId.clear();
    for (const auto& [roomId, userIds] : entries)
        sendToUsers(roomId, {}, userIds);
}

void RemoteControlAccessKeeper::onUserSessionCreated(UserSession* session)
{
    // Every keeper hears every login: only one that holds grants has something to repeat.
    if (m_enabledUserIdsByRoomId.empty() || session->userSessionId() == m_ownUserSessionId)
        return;
    const QByteArray newUserSessionId = session->userSessionId();
    QMetaObject::invokeMethod(
        this, [this, newUserSessionId] { handleUserSessionCreated(newUserSessionId); }, Qt::QueuedConnection);
}

void RemoteControlAccessKeeper::onSessionAboutToBeDestroyed(UserSession* session)
{
    if (session->userSessionId() == m_ownUserSessionId)
        disableRemoteControlForAllUsers();
}

void RemoteControlAccessKeeper::handleUserSessionCreated(const QByteArray& userSessionId)
{
    if (m_enabledUserIdsByRoomId.empty() || userSessionId == m_ownUserSessionId)
        return;
    const UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(userSessionId);
    if (session == nullptr)
        return;
    const qint64 userId = session->userId();
    const qint64 allowerUserId = allowingUserId();
    for (const auto& [roomId, userIds] : m_enabledUserIdsByRoomId) {
        if (userIds.contains(userId))
            ConnectionSelector(m_server).connectionsByUserId(userId).sendToAll(
                RemoteControlEnabledEvent(allowerUserId, roomId, userIds));
    }
}

qint64 RemoteControlAccessKeeper::allowingUserId() const
{
    const UserSession* own = m_server->userSessionPool()->findUserSessionByUserSessionId(m_ownUserSessionId);
    return own ? own->userId() : -1;
}

void RemoteControlAccessKeeper::sendToUsers(qint64 roomId, const FlatSet<qint64>& enabledUserIds,
                                            const FlatSet<qint64>& recipients) const
{
    ConnectionSelector(m_server).connectionsByUserIds(recipients).sendToAll(
        RemoteControlEnabledEvent(allowingUserId(), roomId, enabledUserIds));
}
