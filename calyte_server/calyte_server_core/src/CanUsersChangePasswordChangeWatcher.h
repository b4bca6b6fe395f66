#pragma once

#include <QObject>

class CalyteServer;
class EngineEvent;

// Once users may no longer change their passwords, no user is left forced to change it.
// Main thread only.
class CanUsersChangePasswordChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CanUsersChangePasswordChangeWatcher(CalyteServer* server);

private slots:
    void onEngineEvent(const EngineEvent& event);

private:
    CalyteServer* const m_server;
};
