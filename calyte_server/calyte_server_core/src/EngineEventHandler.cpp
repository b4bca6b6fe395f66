/*
 * Turns engine events into messages to the native clients and into push notifications. Structural
 * changes to users, rooms and memberships only name the users who must synchronise, and
 * DataSyncRequiredEventSender merges those requests; messages, attachments and pictures go out at
 * once as protocol events to the connections that ConnectionSelector or the RecipientIndex finds.
 * Two branches also act on the server itself: a new user is added to the rooms that ask for it,
 * which raises further engine events inside the running one, and a changed login closes the user's
 * sessions.
 */
#include "EngineEventHandler.h"

#include "AttachmentChangedEvent.h"
#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentCreatedEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDeletedEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "CalyteServer.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "ConnectionSelector.h"
#include "DataSyncRequiredEventSender.h"
#include "Engine.h"
#include "EngineError.h"
#include "PresenceStatusManager.h"
#include "PushNotificationSender.h"
#include "RecipientIndex.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomPictureChangedEvent.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomPictureUpdatedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyChangedEngineEventHandler.h"
#include "TextMessageChangedEvent.h"
#include "TextMessageCreatedEvent.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageDeletedEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserCreatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureChangedEvent.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionPreserver.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"

#include <QDebug>
#include <QTimer>

using namespace client_server_protocol;

namespace {

// The cast is unchecked, so the event's type must have been matched to the class beforehand, as
// the switch in onEngineEvent does.
template <typename Event>
const Event& as(const EngineEvent& event)
{
    return static_cast<const Event&>(event);
}

}  // namespace

EngineEventHandler::EngineEventHandler(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    // Both helpers are created before the connection to the engine, since onEngineEvent uses them
    // without a null check.
    m_dataSyncRequiredEventSender = new DataSyncRequiredEventSender(server, this);
    m_serverPropertyChangedEngineEventHandler = new ServerPropertyChangedEngineEventHandler(server, this);
    connect(m_server->engine(), &Engine::engineEvent, this, &EngineEventHandler::onEngineEvent);
}

void EngineEventHandler::onEngineEvent(const EngineEvent& event)
{
    Engine* engine = m_server->engine();
    switch (event.type().value()) {
    case EngineEventType::UserCreated:
        handle(as<UserCreatedEngineEvent>(event));
        break;
    case EngineEventType::UserUpdated:
        handle(as<UserUpdatedEngineEvent>(event));
        break;
    // The event brings its own list of users, because after the deletion the engine may no longer
    // know with whom the user shared rooms.
    case EngineEventType::UserDeleted:
        m_dataSyncRequiredEventSender->sendToUsers(as<UserDeletedEngineEvent>(event).usersToNotify());
        break;
    case EngineEventType::UserPictureChanged:
        sendUserPictureChangedEvent(as<UserPictureChangedEngineEvent>(event).userId());
        break;
    case EngineEventType::UserPictureDeleted:
        sendUserPictureChangedEvent(as<UserPictureDeletedEngineEvent>(event).userId());
        break;
    case EngineEventType::RoomCreated:
        m_dataSyncRequiredEventSender->sendToUsers(
            engine->userEngine()->userIdsByRoomId(as<RoomCreatedEngineEvent>(event).roomId()));
        break;
    case EngineEventType::RoomUpdated:
        m_dataSyncRequiredEventSender->sendToUsers(
            engine->userEngine()->userIdsByRoomId(as<RoomUpdatedEngineEvent>(event).roomId()));
        break;
    case EngineEventType::RoomDeleted:
        m_dataSyncRequiredEventSender->sendToUsers(as<RoomDeletedEngineEvent>(event).usersToNotify());
        break;
    case EngineEventType::RoomPictureUpdated:
        sendRoomPictureUpdatedEvent(as<RoomPictureUpdatedEngineEvent>(event).roomId());
        break;
    case EngineEventType::RoomPictureDeleted:
        handle(as<RoomPictureDeletedEngineEvent>(event));
        break;
    // One request to synchronise stands in for a separate deletion event for each cleared message.
    case EngineEventType::ChatHistoryCleared:
        m_dataSyncRequiredEventSender->sendToUsers(as<ChatHistoryClearedEngineEvent>(event).usersToNotify());
        break;
    // Everybody who shares any room with the user is asked to synchronise, not only the members of
    // the room this relation is about.
    case EngineEventType::UserToRoomRelationCreated:
        m_dataSyncRequiredEventSender->sendToUsers(engine->userToRoomRelationEngine()->userIdsByMutualRooms(
            as<UserToRoomRelationCreatedEngineEvent>(event).userId()));
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        m_dataSyncRequiredEventSender->sendToUsers(engine->userToRoomRelationEngine()->userIdsByMutualRooms(
            as<UserToRoomRelationUpdatedEngineEvent>(event).userId()));
        break;
    // The list comes with the event here: asking for mutual rooms after the deletion could miss
    // the members of the room the user has left.
    case EngineEventType::UserToRoomRelationDeleted:
        m_dataSyncRequiredEventSender->sendToUsers(as<UserToRoomRelationDeletedEngineEvent>(event).usersToNotify());
        break;
    case EngineEventType::TextMessagesCreated:
        // In the order of the event, each message's event and pushes are handed on before the next
        // message is looked at.
        for (const TextMessage& message : as<TextMessagesCreatedEngineEvent>(event).textMessages())
            handleCreatedTextMessage(message);
        break;
    case EngineEventType::TextMessagesUpdated:
        handle(as<TextMessagesUpdatedEngineEvent>(event));
        break;
    case EngineEventType::TextMessageDeleted:
        handle(as<TextMessageDeletedEngineEvent>(event));
        break;
    // The braces give the reference a scope of its own; without them the later case labels would
    // jump past its initialisation, which does not compile.
    case EngineEventType::AttachmentCreated: {
        const Attachment& attachment = as<AttachmentCreatedEngineEvent>(event).attachment();
        ConnectionSelector(m_server).connectionsByRoomId(attachment.roomId()).sendToAll(
            AttachmentCreatedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentUpdated:
        handle(as<AttachmentUpdatedEngineEvent>(event));
        break;
    case EngineEventType::AttachmentDeleted:
        handle(as<AttachmentDeletedEngineEvent>(event));
        break;
    case EngineEventType::ServerPropertyChanged:
        m_serverPropertyChangedEngineEventHandler->handle(as<ServerPropertyChangedEngineEvent>(event));
        break;
    default:
        // Transfer tasks, local data items and read times concern no client here.
        break;
    }
}

// With two rooms that add new users automatically, sendToUsers runs three times, once here and
// once in each nested relation event. The sender merges these requests, so a connection still gets
// one notice as long as they fall within the merge interval.
void EngineEventHandler::handle(const UserCreatedEngineEvent& event)
{
    Engine* engine = m_server->engine();
    m_dataSyncRequiredEventSender->sendToUsers(engine->userEngine()->usersToNotifyAboutUserEvent(event.userId()));
    for (const Room& room : engine->roomEngine()->allRooms()) {
        // Each relation announces itself, nested, before the next room.
        if (room.properties().autoAddNewUsersToThisRoom())
            engine->userToRoomRelationEngine()->createUserToRoomRelation(
                UserToRoomRelation(event.userId(), room.roomId(), UserToRoomRelationProperties()));
    }
}

void EngineEventHandler::handle(const UserUpdatedEngineEvent& event)
{
    const User& user = event.user();
    const User& oldUser = event.oldUser();
    // A status other than Active closes the sessions even if it was the same before the update. An
    // active user whose properties alone change, as when a forced password change is lifted, keeps
    // them.
    const bool mustCloseSessions = user.userName() != oldUser.userName()
        || user.passwordHash() != oldUser.passwordHash() || user.status() != UserStatus::Active;
    if (mustCloseSessions) {
        const QList<UserSession*> sessions = m_server->userSessionPool()->userSessionsByUserId(user.userId());
        if (!sessions.isEmpty()) {
            // A stop within the delay must not bring these sessions back.
            UserSessionPreserver::instance(m_server)->forgetUserSessionsOfUser(user.userId());
            // The session is also the context object of its timer, so if it is deleted for another
            // reason during the delay, the pending call is dropped instead of reaching a dangling
            // pointer.
            for (UserSession* session : sessions)
                QTimer::singleShot(UserSessionsClosingDelayMs, session, &UserSession::deleteLater);
        }
    }
    m_dataSyncRequiredEventSender->sendToUsers(m_server->engine()->userEngine()->usersToNotifyAboutUserEvent(user.userId()));
}

void EngineEventHandler::handle(const RoomPictureDeletedEngineEvent& event)
{
    // Clients learn of the deletion through the same event as of a change, only with empty picture
    // data.
    ConnectionSelector(m_server).connectionsByRoomId(event.roomId()).sendToAll(
        RoomPictureChangedEvent(RoomPicture(event.roomId(), QByteArray(), RoomPictureProperties(), 0, 0)));
}

void EngineEventHandler::handle(const TextMessagesUpdatedEngineEvent& event)
{
    // Each message names its own room, so the recipients are looked up anew for every message.
    for (const TextMessage& message : event.textMessages())
        ConnectionSelector(m_server).connectionsByRoomId(message.roomId()).sendToAll(TextMessageChangedEvent(message));
}

void EngineEventHandler::handle(const TextMessageDeletedEngineEvent& event)
{
    // The event carries the deleted message itself, so its room is known without asking the
    // engine; the clients get the id only.
    const TextMessage& message = event.textMessage();
    ConnectionSelector(m_server).connectionsByRoomId(message.roomId()).sendToAll(
        TextMessageDeletedEvent(message.textMessageId()));
}

void EngineEventHandler::handle(const AttachmentUpdatedEngineEvent& event)
{
    const Attachment& attachment = event.attachment();
    // Looked up only to make sure that the message still exists, as the room comes from the
    // attachment. If the message is gone, this is logged and no client is told.
    const TextMessage message =
        m_server->engine()->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (message.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
        return;
    }
    ConnectionSelector(m_server).connectionsByRoomId(attachment.roomId()).sendToAll(AttachmentChangedEvent(attachment));
}

void EngineEventHandler::handle(const AttachmentDeletedEngineEvent& event)
{
    // Here the message is needed for its room id as well: without it the recipients cannot be
    // determined, so the event is logged and dropped.
    const TextMessage message =
        m_server->engine()->textMessageEngine()->findTextMessageByTextMessageId(event.textMessageId());
    if (message.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << event.textMessageId();
        return;
    }
    ConnectionSelector(m_server).connectionsByRoomId(message.roomId()).sendToAll(
        AttachmentDeletedEvent(event.attachmentId()));
}

// Serves both the change and the deletion of a picture. The picture is read from the engine at
// this moment rather than taken from the event, so one that no longer exists goes out with empty
// data under the user's id.
void EngineEventHandler::sendUserPictureChangedEvent(qint64 userId) const
{
    UserPicture picture = m_server->engine()->userPictureEngine()->findUserPictureByUserId(userId);
    if (picture.isNull())
        picture = UserPicture(userId, QByteArray(), UserPictureProperties(), 0, 0);
    ConnectionSelector(m_server).connectionsOfObservingUsers(userId).sendToAll(UserPictureChangedEvent(picture));
}

void EngineEventHandler::sendRoomPictureUpdatedEvent(qint64 roomId) const
{
    RoomPicture picture = m_server->engine()->roomPictureEngine()->findRoomPictureByRoomId(roomId);
    // A picture that is gone by now is sent as an empty one, the same message that the deletion of
    // a room picture produces.
    if (picture.isNull())
        picture = RoomPicture(roomId, QByteArray(), RoomPictureProperties(), 0, 0);
    ConnectionSelector(m_server).connectionsByRoomId(roomId).sendToAll(RoomPictureChangedEvent(picture));
}

// The event goes to the room's connections whatever the push settings are. An author who is a
// member gets it too, on every connected session; only the push check leaves the author out.
void EngineEventHandler::handleCreatedTextMessage(const TextMessage& message)
{
    // The members once for both: the event to their connections, the push to their sessions.
    const RecipientIndex::RoomRecipients recipients = m_server->recipientIndex()->recipientsOfRoom(
        message.roomId(), m_server->engine()->userEngine()->userIdsByRoomId(message.roomId()));
    recipients.connections.sendToAll(TextMessageCreatedEvent(message));
    // Asked once before the loop, so that with push switched off for the server no session is
    // examined and no presence is worked out.
    if (!m_server->engine()->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabledForAndroidOrIOS())
        return;
    // Only a session with a device token can be eligible.
    for (UserSession* session : recipients.sessionsWithDeviceToken) {
        // Decided session by session: a user with two sessions that hold a device token can get
        // two pushes, or one if the options of the other session forbid it.
        if (isEligibleForTextMessagePushNotification(session, message))
            m_server->pushNotificationSender()->sendTextMessagePushNotification(message, session->pushDeliveryContext());
    }
}

// Every condition must hold, and the first that fails ends the check. Authorship, muting and
// presence belong to the user and so come out alike for all of the user's sessions, while the
// device token and the push options are the session's own.
bool EngineEventHandler::isEligibleForTextMessagePushNotification(UserSession* session, const TextMessage& message)
{
    if (session->clientDeviceToken().isEmpty())
        return false;
    const qint64 userId = session->userId();
    if (userId == message.userId())
        return false;
    Engine* engine = m_server->engine();
    const UserToRoomRelation relation =
        engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, message.roomId());
    // The session was found through the room's member list, so a missing relation contradicts that
    // list and is logged as an error, unlike the ordinary refusals around it.
    if (relation.isNull()) {
        qCritical().noquote() << EngineError::msgUserToRoomRelationNotFound(userId, message.roomId());
        return false;
    }
    if (relation.properties().isNotificationsMuted())
        return false;
    if (engine->userEngine()->findUserByUserId(userId).isNull()) {
        qCritical().noquote() << EngineError::msgUserNotFoundByUserId(userId);
        return false;
    }
    const UserPushNotificationOptions& options = session->userPushNotificationOptions();
    if (!options.isPushNotificationsEnabled())
        return false;
    // The presence is that of the user as a whole, not of this session. If the session's set holds
    // 2 and 3, a user at status 3 gets the push and one at 1 does not; an empty set lets nothing
    // through.
    const PresenceStatus status = m_server->presenceStatusManager()->finalPresenceStatusByUserId(userId);
    return options.presenceStatusesWithPushEnabled().contains(qint8(status.value()));
}
