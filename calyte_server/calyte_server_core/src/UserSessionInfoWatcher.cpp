/*
 * Turns signals of the session pool and the connection pool into events for the connections of the
 * session's user. The slots run while the change is still in progress, so they copy out plain
 * values and queue a zero timer; the send methods then work from those values alone. Created and
 * changed events look the session up again by id, while the deleted event carries what was copied
 * beforehand.
 */
#include "UserSessionInfoWatcher.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionCreatedEvent.h"
#include "UserSessionDeletedEvent.h"
#include "UserSessionInfoChangedEvent.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"

#include <QTimer>

using client_server_protocol::UserSessionCreatedEvent;
using client_server_protocol::UserSessionDeletedEvent;
using client_server_protocol::UserSessionInfoChangedEvent;

UserSessionInfoWatcher::UserSessionInfoWatcher(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    UserSessionPool* pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, &UserSessionInfoWatcher::onUserSessionCreated);
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this,
            &UserSessionInfoWatcher::onUserSessionIdSet);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UserSessionInfoWatcher::onUserSessionIsAboutToBeDestroyed);
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            &UserSessionInfoWatcher::onLastConnectionForUserSessionIsAboutToBeDestroyed);
}

void UserSessionInfoWatcher::onUserSessionCreated(UserSession* session)
{
    // The id is captured, not the pointer, since the session may be destroyed before the timer
    // fires. With this as context object, the call is dropped if the watcher goes first.
    const QByteArray id = session->userSessionId();
    QTimer::singleShot(0, this, [this, id] { sendUserSessionCreatedEvent(id); });
}

void UserSessionInfoWatcher::onUserSessionIdSet(TcpConnection* connection)
{
    const QByteArray id = connection->userSessionId();
    QTimer::singleShot(0, this, [this, id] { sendUserSessionInfoChangedEvent(id); });
}

void UserSessionInfoWatcher::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // Copied now because the session can no longer be looked up when the timer fires. A session
    // created and destroyed within one pass thus yields no created event, but still its deleted
    // event.
    const qint64 userId = session->userId();
    const QByteArray idHash = session->userSessionIdHash();
    QTimer::singleShot(0, this, [this, userId, idHash] { sendUserSessionDeletedEvent(userId, idHash); });
}

void UserSessionInfoWatcher::onLastConnectionForUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // The connection is still counted when this signal comes, so the info is built a pass later.
    const QByteArray id = session->userSessionId();
    QTimer::singleShot(0, this, [this, id] { sendUserSessionInfoChangedEvent(id); });
}

// Can be defined here instead of in the header because both instantiations are in this file.
template <typename Event>
void UserSessionInfoWatcher::sendUserSessionInfoEvent(const QByteArray& userSessionId)
{
    // A session gone meanwhile is announced by its deleted event alone.
    const UserSession* session = m_server->userSessionPool()->findUserSessionByUserSessionId(userSessionId);
    if (session == nullptr)
        return;
    // Selected by user, not by session, so the user's other clients learn of the change too.
    ConnectionSelector(m_server)
        .connectionsByUserId(session->userId())
        .sendToAll(Event(UserSessionUtil::toUserSessionInfo(session)));
}

void UserSessionInfoWatcher::sendUserSessionCreatedEvent(const QByteArray& userSessionId)
{
    sendUserSessionInfoEvent<UserSessionCreatedEvent>(userSessionId);
}

void UserSessionInfoWatcher::sendUserSessionInfoChangedEvent(const QByteArray& userSessionId)
{
    sendUserSessionInfoEvent<UserSessionInfoChangedEvent>(userSessionId);
}

void UserSessionInfoWatcher::sendUserSessionDeletedEvent(qint64 userId, const QByteArray& userSessionIdHash)
{
    ConnectionSelector(m_server).connectionsByUserId(userId).sendToAll(UserSessionDeletedEvent(userSessionIdHash));
}
