#pragma once

#include <QObject>
#include <QtGlobal>

class GreenTimer;
class UserSession;

// Ends a web or mobile session once its time-out has passed without a client message, whether
// connections are bound or not. Desktop and unknown clients have no time-out; for them it only
// records access times. A child of its session.
class UserSessionExpirer : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionExpirer(UserSession* session);

    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

    // Every client message served with the session: the full time-out starts again.
    void onUserSessionAccessedByClient();

private slots:
    void onExpireTimeout();

private:
    UserSession* const m_session;
    qint64 m_lastAccessedByClientUtcMillis;
    GreenTimer* m_timer = nullptr;
};
