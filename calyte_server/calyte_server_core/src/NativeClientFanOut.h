#pragma once

#include <QObject>
#include <QtGlobal>

class CalyteServer;
class DataSyncRequiredEventSender;
class EngineEvent;
class ServerPropertyChangedEngineEventHandler;
struct EngineEventAudience;

// The native clients' part of every engine event, at the router's NativeClients slot: the
// connections its audience names get ready-made events (messages, attachments, pictures), its
// users to notify a merged request to synchronise (structural changes), and setting changes go
// by the setting. Keeps no state between events. Main thread only.
class NativeClientFanOut : public QObject
{
    Q_OBJECT

public:
    explicit NativeClientFanOut(CalyteServer* server);

private:
    void deliver(const EngineEvent& event, const EngineEventAudience& audience);
    void sendUserPictureChangedEvent(qint64 userId, const EngineEventAudience& audience) const;
    void sendRoomPictureUpdatedEvent(qint64 roomId, const EngineEventAudience& audience) const;

    CalyteServer* const m_server;
    DataSyncRequiredEventSender* m_dataSyncRequiredEventSender;
    ServerPropertyChangedEngineEventHandler* m_serverPropertyChangedEngineEventHandler;
};
