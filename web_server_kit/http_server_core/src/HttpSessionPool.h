#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <list>

class HttpRequest;
class HttpResponse;
class HttpServer;
class HttpSession;
class QTimer;

namespace http_server_core_impl {

// The server's sessions by id; owns them, sweeps out the unused ones and holds at most its
// maximum, dropping the least recently used beyond.
class HttpSessionPool : public QObject
{
    Q_OBJECT

public:
    explicit HttpSessionPool(HttpServer* server);

    // The session of the request's "SessionId" cookie, or a new one of the server's kind with its
    // cookie (Secure when the connection is) on the response.
    HttpSession* findOrCreateSession(const HttpRequest* request, HttpResponse* response, bool isSecure);
    // Takes the session as a child, entered under its id (replacing an entry of that id).
    void registerSession(HttpSession* session);
    // The session of exactly this id, touched; none when the pool has no such session.
    HttpSession* findSessionBySessionId(const QByteArray& sessionId);
    void setSweepInterval(int intervalMs);
    int size() const { return int(m_sessions.size()); }
    // HttpServer::MaxSessions unless lowered.
    void setMaxSessionCount(int count);

public slots:
    // Deletes every session whose last use lies longer than the session lifetime back.
    void service();
    void onHttpSessionIsAboutToBeDestroyed(HttpSession* session);

private:
    struct Entry
    {
        HttpSession* session = nullptr;
        std::list<HttpSession*>::iterator recency;
    };

    void remove(QHash<QByteArray, Entry>::iterator it);
    void dropBeyondMaximum();

    HttpServer* m_server;
    QHash<QByteArray, Entry> m_sessions;
    // Least recently used first.
    std::list<HttpSession*> m_recency;
    int m_maxSessionCount;
    QTimer* m_timer;
};

}  // namespace http_server_core_impl
