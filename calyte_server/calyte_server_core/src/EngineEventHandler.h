#pragma once

#include <QObject>
#include <QtGlobal>

class AttachmentDeletedEngineEvent;
class AttachmentUpdatedEngineEvent;
class CalyteServer;
class DataSyncRequiredEventSender;
class EngineEvent;
class RoomPictureDeletedEngineEvent;
class ServerPropertyChangedEngineEventHandler;
class TextMessage;
class TextMessageDeletedEngineEvent;
class TextMessagesUpdatedEngineEvent;
class UserCreatedEngineEvent;
class UserSession;
class UserUpdatedEngineEvent;

// The server's main listener of engine events: tells the native clients concerned what changed,
// as ready-made events (messages, attachments, pictures) or as a request to synchronise
// (structural changes), adds new users to the rooms marked for it, ends the sessions of a user
// whose name, password or status changed, and hands new messages to the push sender for the
// eligible mobile sessions. Keeps no state between events. Main thread only.
class EngineEventHandler : public QObject
{
    Q_OBJECT

public:
    // How long a user's sessions live on after a change that ends them.
    static constexpr int UserSessionsClosingDelayMs = 1000;

    explicit EngineEventHandler(CalyteServer* server);

private slots:
    void onEngineEvent(const EngineEvent& event);

private:
    void handle(const UserCreatedEngineEvent& event);
    void handle(const UserUpdatedEngineEvent& event);
    void handle(const RoomPictureDeletedEngineEvent& event);
    void handle(const TextMessagesUpdatedEngineEvent& event);
    void handle(const TextMessageDeletedEngineEvent& event);
    void handle(const AttachmentUpdatedEngineEvent& event);
    void handle(const AttachmentDeletedEngineEvent& event);
    void sendUserPictureChangedEvent(qint64 userId) const;
    void sendRoomPictureUpdatedEvent(qint64 roomId) const;
    void handleCreatedTextMessage(const TextMessage& message);
    bool isEligibleForTextMessagePushNotification(UserSession* session, const TextMessage& message);

    CalyteServer* const m_server;
    DataSyncRequiredEventSender* m_dataSyncRequiredEventSender;
    ServerPropertyChangedEngineEventHandler* m_serverPropertyChangedEngineEventHandler;
};
