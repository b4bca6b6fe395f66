#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

class CalyteServer;
class TcpConnection;
class UserSession;

// Tells every session of a user about the user's sessions: created, changed (a connection bound,
// or the last one gone) and deleted. Each event goes out on the next pass of the event loop, so
// it shows the state after the current event was handled completely.
class UserSessionInfoWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionInfoWatcher(CalyteServer* server);

private slots:
    void onUserSessionCreated(UserSession* session);
    void onUserSessionIdSet(TcpConnection* connection);
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onLastConnectionForUserSessionIsAboutToBeDestroyed(UserSession* session);

private:
    void sendUserSessionCreatedEvent(const QByteArray& userSessionId);
    void sendUserSessionInfoChangedEvent(const QByteArray& userSessionId);
    void sendUserSessionDeletedEvent(qint64 userId, const QByteArray& userSessionIdHash);
    template <typename Event>
    void sendUserSessionInfoEvent(const QByteArray& userSessionId);

    CalyteServer* const m_server;
};
