/*
 * Keeps sessions in a hash by id and deletes the expired ones on a repeating timer. Registering
 * and finding a session stamp it with the server's clock, and the sweep measures the lifetime from
 * the session's last access. The destruction signal removes the entry of a session deleted
 * elsewhere.
 */
#include "HttpSessionPool.h"

#include "HttpServer.h"
#include "HttpSession.h"

#include <QTimer>

namespace http_server_core_impl {

HttpSessionPool::HttpSessionPool(HttpServer* server)
    : QObject(server)
    , m_server(server)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &HttpSessionPool::service);
    m_timer->start(server->timeouts().sessionSweepIntervalMs);
}

void HttpSessionPool::registerSession(HttpSession* session)
{
    session->setParent(this);
    session->touch(m_server->currentUtcMillis());
    connect(session, &HttpSession::isAboutToBeDestroyed, this, &HttpSessionPool::onHttpSessionIsAboutToBeDestroyed);
    m_sessions.insert(session->sessionId(), session);
}

HttpSession* HttpSessionPool::findSessionBySessionId(const QByteArray& sessionId)
{
    HttpSession* session = m_sessions.value(sessionId);
    if (session != nullptr)
        session->touch(m_server->currentUtcMillis());
    return session;
}

void HttpSessionPool::setSweepInterval(int intervalMs)
{
    m_timer->start(intervalMs);
}

void HttpSessionPool::service()
{
    const qint64 now = m_server->currentUtcMillis();
    QList<HttpSession*> expired;
    for (HttpSession* session : std::as_const(m_sessions)) {
        if (session->lastAccessUtcMillis() + HttpServer::SessionLifetimeMs < now)
            expired.append(session);
    }
    // Collected first, since removing entries while iterating the hash would break the iteration.
    for (HttpSession* session : std::as_const(expired)) {
        m_sessions.remove(session->sessionId());
        delete session;
    }
}

void HttpSessionPool::onHttpSessionIsAboutToBeDestroyed(HttpSession* session)
{
    const auto it = m_sessions.constFind(session->sessionId());
    // The pointer is compared too: when a second session has replaced one of the same id, the end
    // of the first must leave its successor's entry in place.
    if (it != m_sessions.constEnd() && it.value() == session)
        m_sessions.erase(it);
}

}  // namespace http_server_core_impl
