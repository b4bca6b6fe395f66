#pragma once

#include <QObject>

class CalyteServer;
class UserCreatedEngineEvent;
class UserUpdatedEngineEvent;

// What the server itself does when a user comes or changes, at the router's slots around the
// deliveries: a renamed, re-passworded or suspended user's sessions end a moment later (before
// the request to synchronise goes out), and a new user joins every room marked for it (after).
// Main thread only.
class UserChangeReactions : public QObject
{
    Q_OBJECT

public:
    // How long a user's sessions live on after a change that ends them.
    static constexpr int UserSessionsClosingDelayMs = 1000;

    explicit UserChangeReactions(CalyteServer* server);

private:
    void endSessionsOfChangedUser(const UserUpdatedEngineEvent& event);
    void addToAutomaticRooms(const UserCreatedEngineEvent& event);

    CalyteServer* const m_server;
};
