#pragma once

#include <QObject>

class CalyteServer;
class EngineEvent;
class UdpDatagramProcessor;
class UserSession;

// Feeds the UDP relay from the main thread: each session's creation, intercom summary, voice
// echo flag, key and end as the session pool signals them, and the whole membership set at start
// and after every membership change, a new room with its members included. A QObject child of the
// server.
class UdpDatagramProcessorHandler : public QObject
{
    Q_OBJECT

public:
    UdpDatagramProcessorHandler(UdpDatagramProcessor* processor, CalyteServer* server);

private slots:
    void onUserSessionCreated(UserSession* session);
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionUserIntercomSummaryChanged(UserSession* session);
    void onUserSessionDiagnosticSettingsChanged(UserSession* session);
    void onUserSessionUdpCryptKeyChanged(UserSession* session);
    void onEngineEvent(const EngineEvent& event);

private:
    void pushUserToRoomRelations();

    UdpDatagramProcessor* const m_processor;
    CalyteServer* const m_server;
};
