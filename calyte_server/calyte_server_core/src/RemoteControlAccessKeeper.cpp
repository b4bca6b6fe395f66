/*
 * Holds which users one session allows to control it remotely, room by room, and tells those users
 * about changes. Each change goes the same way: the room table first, then updateGrantIndex(),
 * which reports the difference to the session pool, and last the events to the users concerned. A
 * user who gets a new session while grants exist is told again, on a later pass of the event loop.
 */
#include "RemoteControlAccessKeeper.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "RemoteControlEnabledEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QMetaObject>

using client_server_protocol::RemoteControlEnabledEvent;

// The sequence number comes from the session pool, so the pool must exist when a keeper is made.
RemoteControlAccessKeeper::RemoteControlAccessKeeper(CalyteServer* server, const QByteArray& userSessionId)
    : m_server(server)
    , m_ownUserSessionId(userSessionId)
    , m_sequence(server->userSessionPool()->nextRemoteControlAccessKeeperSequence())
{
}

// Emptying the table first makes the index update withdraw all grants, so that the pool is not
// left with one naming a destroyed keeper. No events are sent.
RemoteControlAccessKeeper::~RemoteControlAccessKeeper()
{
    m_enabledUserIdsByRoomId.clear();
    updateGrantIndex();
}

bool RemoteControlAccessKeeper::isRemoteControlEnabledForUserInRoom(qint64 userId, qint64 roomId) const
{
    const auto entry = m_enabledUserIdsByRoomId.find(roomId);
    return entry != m_enabledUserIdsByRoomId.end() && entry->second.contains(userId);
}

// The given set replaces the room's old one, and an empty set removes the room, so no room is
// stored with an empty set. Going from users 3 and 5 to 5 and 7 sends the new set to 5 and 7 and
// an empty one to 3.
void RemoteControlAccessKeeper::setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64>& userIds)
{
    const auto entry = m_enabledUserIdsByRoomId.find(roomId);
    if (userIds.isEmpty()) {
        if (entry != m_enabledUserIdsByRoomId.end()) {
            // Copied because erasing the entry destroys the set, which is still needed as the list
            // of recipients.
            const FlatSet<qint64> oldUserIds = entry->second;
            m_enabledUserIdsByRoomId.erase(entry);
            updateGrantIndex();
            sendToUsers(roomId, {}, oldUserIds);
        }
        return;
    }
    if (entry == m_enabledUserIdsByRoomId.end()) {
        m_enabledUserIdsByRoomId.emplace(roomId, userIds);
        updateGrantIndex();
        sendToUsers(roomId, userIds, userIds);
        return;
    }
    if (entry->second == userIds)
        return;
    // Collected before the old set is overwritten below.
    FlatSet<qint64> removedUserIds;
    for (qint64 userId : entry->second) {
        if (!userIds.contains(userId))
            removedUserIds.insert(userId);
    }
    entry->second = userIds;
    updateGrantIndex();
    // Users who were already enabled get it too, since the event carries the room's whole set and
    // theirs is now outdated.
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
    // A moved-from map is valid but its content is unspecified; clearing it makes sure that the
    // index update sees no grants.
    m_enabledUserIdsByRoomId.clear();
    updateGrantIndex();
    for (const auto& [roomId, userIds] : entries)
        sendToUsers(roomId, {}, userIds);
}

void RemoteControlAccessKeeper::onUserSessionCreated(UserSession* session)
{
    if (m_enabledUserIdsByRoomId.empty() || session->userSessionId() == m_ownUserSessionId)
        return;
    // The queued call keeps the id and not the pointer, because the session may have ended by the
    // time it runs.
    const QByteArray newUserSessionId = session->userSessionId();
    QMetaObject::invokeMethod(
        this, [this, newUserSessionId] { handleUserSessionCreated(newUserSessionId); }, Qt::QueuedConnection);
}

void RemoteControlAccessKeeper::updateGrantIndex()
{
    // The pool is told of users, not rooms, so the rooms are merged first. With 3 and 5 in one
    // room and 5 in another, dropping the first room withdraws only the grant of 3.
    FlatSet<qint64> userIds;
    for (const auto& entry : m_enabledUserIdsByRoomId) {
        for (qint64 userId : entry.second)
            userIds.insert(userId);
    }
    if (userIds == m_indexedUserIds)
        return;
    // During the server's shutdown the pool may be gone before a keeper made outside it.
    UserSessionPool* pool = m_server->userSessionPool();
    if (pool != nullptr) {
        for (qint64 userId : m_indexedUserIds) {
            if (!userIds.contains(userId))
                pool->setRemoteControlGrant(this, userId, false);
        }
        for (qint64 userId : userIds) {
            if (!m_indexedUserIds.contains(userId))
                pool->setRemoteControlGrant(this, userId, true);
        }
    }
    // Also updated without a pool, so that the record matches the room table.
    m_indexedUserIds = std::move(userIds);
}

void RemoteControlAccessKeeper::handleUserSessionCreated(const QByteArray& userSessionId)
{
    // Checked again, as the grants may have been withdrawn while the call was queued.
    if (m_enabledUserIdsByRoomId.empty() || userSessionId == m_ownUserSessionId)
        return;
    const UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(userSessionId);
    if (session == nullptr)
        return;
    const qint64 userId = session->userId();
    const qint64 allowerUserId = allowingUserId();
    // One event for each room that enables the user, sent to the user's connections as selected by
    // user id, not just to those of the new session.
    for (const auto& [roomId, userIds] : m_enabledUserIdsByRoomId) {
        if (userIds.contains(userId))
            ConnectionSelector(m_server).connectionsByUserId(userId).sendToAll(
                RemoteControlEnabledEvent(allowerUserId, roomId, userIds));
    }
}

// Looked up at each call; -1 stands for an own session that the pool no longer holds.
qint64 RemoteControlAccessKeeper::allowingUserId() const
{
    const UserSession* own = m_server->userSessionPool()->findUserSessionByUserSessionId(m_ownUserSessionId);
    return own ? own->userId() : -1;
}

// The recipients are separate from the set sent, because users who lost access must receive a set
// without them.
void RemoteControlAccessKeeper::sendToUsers(qint64 roomId, const FlatSet<qint64>& enabledUserIds,
                                            const FlatSet<qint64>& recipients) const
{
    ConnectionSelector(m_server).connectionsByUserIds(recipients).sendToAll(
        RemoteControlEnabledEvent(allowingUserId(), roomId, enabledUserIds));
}
