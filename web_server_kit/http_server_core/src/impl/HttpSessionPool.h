#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class HttpServer;
class HttpSession;
class QTimer;

namespace http_server_core_impl {

// The server's sessions by id; owns them and sweeps out the unused ones.
class HttpSessionPool : public QObject
{
    Q_OBJECT

public:
    explicit HttpSessionPool(HttpServer* server);

    // Takes the session as a child, entered under its id (replacing an entry of that id).
    void registerSession(HttpSession* session);
    // The session of exactly this id, touched; none when the pool has no such session.
    HttpSession* findSessionBySessionId(const QByteArray& sessionId);
    void setSweepInterval(int intervalMs);
    int size() const { return int(m_sessions.size()); }

public slots:
    // Deletes every session whose last use lies longer than the session lifetime back.
    void service();
    void onHttpSessionIsAboutToBeDestroyed(HttpSession* session);

private:
    HttpServer* m_server;
    QHash<QByteArray, HttpSession*> m_sessions;
    QTimer* m_timer;
};

}  // namespace http_server_core_impl
