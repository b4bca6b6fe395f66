/*
 * Keeps the sessions in a hash by id and in a list ordered by use; each hash entry holds its place
 * in the list, so that finding, refreshing and removing a session need no walk through the list. A
 * request's cookie leads to a lookup, and without a hit a new session is registered and its cookie
 * set. Sessions go by the timed sweep, by the maximum or by being deleted elsewhere, and remove()
 * takes them out of both containers together.
 */
#include "HttpSessionPool.h"

#include "HttpCookie.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpSession.h"

#include <QTimer>

namespace http_server_core_impl {

HttpSessionPool::HttpSessionPool(HttpServer* server)
    : QObject(server)
    , m_server(server)
    , m_maxSessionCount(HttpServer::MaxSessions)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &HttpSessionPool::service);
    m_timer->start(server->timeouts().sessionSweepIntervalMs);
}

HttpSession* HttpSessionPool::findOrCreateSession(const HttpRequest* request, HttpResponse* response, bool isSecure)
{
    const HttpCookie cookie = request->cookie(QStringLiteral("SessionId"));
    if (!cookie.isNull()) {
        if (HttpSession* session = findSessionBySessionId(cookie.value().toUtf8()))
            return session;
    }
    HttpSession* session = m_server->createHttpSession();
    registerSession(session);
    HttpCookie sessionCookie(QStringLiteral("SessionId"), QString::fromLatin1(session->sessionId()));
    sessionCookie.setPath(QStringLiteral("/"));
    sessionCookie.setSameSite(QStringLiteral("Strict"));
    sessionCookie.setSecure(isSecure);
    sessionCookie.setHttpOnly(true);
    response->addCookie(sessionCookie);
    return session;
}

void HttpSessionPool::registerSession(HttpSession* session)
{
    session->setParent(this);
    session->touch(m_server->currentUtcMillis());
    connect(session, &HttpSession::isAboutToBeDestroyed, this, &HttpSessionPool::onHttpSessionIsAboutToBeDestroyed);
    // A replaced session stays a child, out of the table.
    const auto existing = m_sessions.find(session->sessionId());
    if (existing != m_sessions.end())
        remove(existing);
    Entry entry;
    entry.session = session;
    entry.recency = m_recency.insert(m_recency.end(), session);
    m_sessions.insert(session->sessionId(), entry);
    // The new session is last in the list and the maximum is at least 1, so it is not the one
    // dropped.
    dropBeyondMaximum();
}

HttpSession* HttpSessionPool::findSessionBySessionId(const QByteArray& sessionId)
{
    const auto it = m_sessions.find(sessionId);
    if (it == m_sessions.end())
        return nullptr;
    // splice() moves the node itself, so the iterator kept in the entry stays valid.
    m_recency.splice(m_recency.end(), m_recency, it->recency);
    it->session->touch(m_server->currentUtcMillis());
    return it->session;
}

void HttpSessionPool::setMaxSessionCount(int count)
{
    m_maxSessionCount = qMax(count, 1);
    dropBeyondMaximum();
}

void HttpSessionPool::setSweepInterval(int intervalMs)
{
    m_timer->start(intervalMs);
}

void HttpSessionPool::service()
{
    const qint64 now = m_server->currentUtcMillis();
    // Collected first, because removing an entry would invalidate the iteration over the hash.
    QList<HttpSession*> expired;
    for (const Entry& entry : std::as_const(m_sessions)) {
        // A session last used at 1000 stays at 1801000 and goes at 1801001.
        if (entry.session->lastAccessUtcMillis() + HttpServer::SessionLifetimeMs < now)
            expired.append(entry.session);
    }
    for (HttpSession* session : std::as_const(expired)) {
        // Out of the table before the delete, so that the signal of its destructor finds no entry.
        remove(m_sessions.find(session->sessionId()));
        delete session;
    }
}

void HttpSessionPool::onHttpSessionIsAboutToBeDestroyed(HttpSession* session)
{
    const auto it = m_sessions.find(session->sessionId());
    // A replaced session has the same id as its successor; comparing the pointers keeps the
    // successor's entry.
    if (it != m_sessions.end() && it->session == session)
        remove(it);
}

void HttpSessionPool::remove(QHash<QByteArray, Entry>::iterator it)
{
    m_recency.erase(it->recency);
    m_sessions.erase(it);
}

void HttpSessionPool::dropBeyondMaximum()
{
    while (m_sessions.size() > m_maxSessionCount) {
        HttpSession* oldest = m_recency.front();
        remove(m_sessions.find(oldest->sessionId()));
        delete oldest;
    }
}

}  // namespace http_server_core_impl
