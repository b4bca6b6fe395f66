/*
 * Turns engine events into the protocol events that native clients receive. The constructor
 * registers deliver() as a sink with the engine's event router, and deliver() picks the recipients
 * and the payload from the event's type and the audience that comes with it. Structural changes
 * only ask users to synchronise, while messages, attachments and pictures are sent ready-made. For
 * changed pictures the engine is asked again at sending time, because only the owner's id is taken
 * from the event.
 */
#include "NativeClientFanOut.h"

#include "AttachmentChangedEvent.h"
#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentCreatedEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDeletedEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "CalyteServer.h"
#include "DataSyncRequiredEventSender.h"
#include "Engine.h"
#include "EngineEventRouter.h"
#include "RoomPictureChangedEvent.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomPictureUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyChangedEngineEventHandler.h"
#include "TextMessageChangedEvent.h"
#include "TextMessageCreatedEvent.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageDeletedEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureChangedEvent.h"
#include "UserPictureDeletedEngineEvent.h"

#include <QDebug>

using namespace client_server_protocol;

namespace {

// The cast is unchecked, so the type argument must match the event type already tested; a mismatch
// is undefined behaviour rather than a null result. That is why it is used only inside the
// matching case of deliver().
template <typename Event>
const Event& as(const EngineEvent& event)
{
    return static_cast<const Event&>(event);
}

}  // namespace

NativeClientFanOut::NativeClientFanOut(CalyteServer* server)
    : QObject(server)
    , m_server(server)
    , m_dataSyncRequiredEventSender(new DataSyncRequiredEventSender(server, this))
    , m_serverPropertyChangedEngineEventHandler(new ServerPropertyChangedEngineEventHandler(server, this))
{
    // Registered in the constructor's body, after the initialiser list has made both helpers, so
    // that an event delivered from here on finds them in place.
    server->engineEventRouter()->addSink(
        EngineEventRouter::Slot::NativeClients, this,
        [this](const EngineEvent& event, const EngineEventAudience& audience) { deliver(event, audience); });
}

void NativeClientFanOut::deliver(const EngineEvent& event, const EngineEventAudience& audience)
{
    switch (event.type().value()) {
    case EngineEventType::UserCreated:
    case EngineEventType::UserUpdated:
    case EngineEventType::UserDeleted:
    case EngineEventType::RoomCreated:
    case EngineEventType::RoomUpdated:
    case EngineEventType::RoomDeleted:
    case EngineEventType::ChatHistoryCleared:
    case EngineEventType::UserToRoomRelationCreated:
    case EngineEventType::UserToRoomRelationUpdated:
    case EngineEventType::UserToRoomRelationDeleted:
        // None of these types sends what changed. A cleared chat history takes this path too, so
        // clients learn of it by synchronising and not through a deletion event for each message.
        m_dataSyncRequiredEventSender->sendToUsers(audience.usersToNotify);
        break;
    case EngineEventType::UserPictureChanged:
        sendUserPictureChangedEvent(as<UserPictureChangedEngineEvent>(event).userId(), audience);
        break;
    case EngineEventType::UserPictureDeleted:
        // Shares the path of a changed picture: once the engine holds no picture for the user, the
        // lookup there comes back null and an empty picture goes out.
        sendUserPictureChangedEvent(as<UserPictureDeletedEngineEvent>(event).userId(), audience);
        break;
    case EngineEventType::RoomPictureUpdated:
        sendRoomPictureUpdatedEvent(as<RoomPictureUpdatedEngineEvent>(event).roomId(), audience);
        break;
    case EngineEventType::RoomPictureDeleted: {
        // The engine is not asked here, as the outcome is known: an empty picture that carries
        // just the room id. It has the same form as the substitute in
        // sendRoomPictureUpdatedEvent(), so clients handle one kind of event for both.
        const qint64 roomId = as<RoomPictureDeletedEngineEvent>(event).roomId();
        audience.connectionsOfRoom(roomId).sendToAll(
            RoomPictureChangedEvent(RoomPicture(roomId, QByteArray(), RoomPictureProperties(), 0, 0)));
        break;
    }
    case EngineEventType::TextMessagesCreated:
        // The room is looked up for each message, so one batch may span rooms. Two messages in
        // room 5 and one in room 8 give two events to room 5 and one to room 8.
        for (const TextMessage& message : as<TextMessagesCreatedEngineEvent>(event).textMessages())
            audience.connectionsOfRoom(message.roomId()).sendToAll(TextMessageCreatedEvent(message));
        break;
    case EngineEventType::TextMessagesUpdated:
        for (const TextMessage& message : as<TextMessagesUpdatedEngineEvent>(event).textMessages())
            audience.connectionsOfRoom(message.roomId()).sendToAll(TextMessageChangedEvent(message));
        break;
    case EngineEventType::TextMessageDeleted: {
        // The deleted message comes with the engine event, which is where its room is read from;
        // clients get only the message id.
        const TextMessage& message = as<TextMessageDeletedEngineEvent>(event).textMessage();
        audience.connectionsOfRoom(message.roomId()).sendToAll(TextMessageDeletedEvent(message.textMessageId()));
        break;
    }
    case EngineEventType::AttachmentCreated: {
        const Attachment& attachment = as<AttachmentCreatedEngineEvent>(event).attachment();
        audience.connectionsOfRoom(attachment.roomId()).sendToAll(AttachmentCreatedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentUpdated: {
        const Attachment& attachment = as<AttachmentUpdatedEngineEvent>(event).attachment();
        // The message only has to exist here, since the room comes from the attachment itself.
        // Without the message nothing is sent.
        if (audience.textMessage.isNull()) {
            qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
            return;
        }
        audience.connectionsOfRoom(attachment.roomId()).sendToAll(AttachmentChangedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentDeleted: {
        const auto& deleted = as<AttachmentDeletedEngineEvent>(event);
        // Unlike the update, the room is taken from the audience's message, so a null message
        // leaves no room to send to.
        if (audience.textMessage.isNull()) {
            qCritical() << "TextMessage not found by textMessageId=" << deleted.textMessageId();
            return;
        }
        audience.connectionsOfRoom(audience.textMessage.roomId()).sendToAll(AttachmentDeletedEvent(deleted.attachmentId()));
        break;
    }
    case EngineEventType::ServerPropertyChanged:
        // The audience is not passed on: the handler works from the event alone.
        m_serverPropertyChangedEngineEventHandler->handle(as<ServerPropertyChangedEngineEvent>(event));
        break;
    // A new engine event type also lands here, with nothing logged, and reaches no native client
    // until it gets a case of its own.
    default:
        // Transfer tasks, local data items and read times concern no client here.
        break;
    }
}

void NativeClientFanOut::sendUserPictureChangedEvent(qint64 userId, const EngineEventAudience& audience) const
{
    // Reads what the engine holds now, so the client gets the current picture even if it has
    // changed again since the event was made.
    UserPicture picture = m_server->engine()->userPictureEngine()->findUserPictureByUserId(userId);
    if (picture.isNull())
        picture = UserPicture(userId, QByteArray(), UserPictureProperties(), 0, 0);
    // Goes to the connections of the user's observers, as a user's picture belongs to no single
    // room.
    audience.observerConnections.sendToAll(UserPictureChangedEvent(picture));
}

void NativeClientFanOut::sendRoomPictureUpdatedEvent(qint64 roomId, const EngineEventAudience& audience) const
{
    RoomPicture picture = m_server->engine()->roomPictureEngine()->findRoomPictureByRoomId(roomId);
    // A picture that is gone by now is sent as an empty one with the room id, so that clients drop
    // theirs instead of keeping an outdated one.
    if (picture.isNull())
        picture = RoomPicture(roomId, QByteArray(), RoomPictureProperties(), 0, 0);
    audience.connectionsOfRoom(roomId).sendToAll(RoomPictureChangedEvent(picture));
}
