#pragma once

#include <QObject>

class CalyteServer;
class EngineEvent;
class UserSession;

// Removes from the sessions' intercom summaries every room where the user lost the intercom
// right it needs, after a membership change or a change of the basic room permissions.
// Main thread only.
class UsersIntercomPermissionsChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UsersIntercomPermissionsChangeWatcher(CalyteServer* server);

    void removeNonGrantedIntercomSummary(UserSession* session);

private slots:
    void onEngineEvent(const EngineEvent& event);

private:
    void removeNonGrantedIntercomSummariesOfUser(qint64 userId);

    CalyteServer* const m_server;
};
