#pragma once

#include <QObject>

class CalyteServer;
class EngineEvent;
class TextMessage;
class UserSession;
struct EngineEventAudience;

// Hands each new message to the push sender for every eligible mobile session of its room's
// members, at the router's PushHandOver slot: the sessions with a device token come with the
// event's audience. Keeps no state. Main thread only.
class TextMessagePushHandOver : public QObject
{
    Q_OBJECT

public:
    explicit TextMessagePushHandOver(CalyteServer* server);

private:
    void deliver(const EngineEvent& event, const EngineEventAudience& audience);
    void handOver(const TextMessage& message, const EngineEventAudience& audience);
    bool isEligibleForTextMessagePushNotification(UserSession* session, const TextMessage& message);

    CalyteServer* const m_server;
};
