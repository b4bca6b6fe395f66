#pragma once

#include <QObject>

class CalyteServer;
class ServerPropertyChangedEngineEvent;

namespace client_server_protocol {
class NetworkMessage;
}

// Tells the clients that a server setting changed: the basic permissions to every session, the
// directory, SMTP, push and web-client options to administrators only, with their secrets blank,
// and new Firebase client options to the Android clients, whose sessions without a connection
// then end. Called by the NativeClientFanOut, its parent. Main thread only.
class ServerPropertyChangedEngineEventHandler : public QObject
{
    Q_OBJECT

public:
    ServerPropertyChangedEngineEventHandler(CalyteServer* server, QObject* parent);

    void handle(const ServerPropertyChangedEngineEvent& event);

private:
    void handleServerPushNotificationOptionsChanged(const ServerPropertyChangedEngineEvent& event);
    void sendToAllUsers(const client_server_protocol::NetworkMessage& message) const;
    void sendToAdminsOnly(const client_server_protocol::NetworkMessage& message) const;
    void deleteInactiveAndroidSessions() const;

    CalyteServer* const m_server;
};
