/*
 * Turns each engine event into one call per registered sink, together with the audience the event
 * concerns. audienceOf reads the engine's present state, or the list the event carries where that
 * state no longer tells, and fills just the parts of the audience that the event's type needs.
 * onEngineEvent then walks m_sinks slot by slot, and within a slot in the order of adding. Sinks
 * may add sinks or cause further events while it runs, so entries whose receiver is gone are
 * skipped during an event and erased by a later addSink to their slot.
 */
#include "EngineEventRouter.h"

#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "CalyteServer.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "ConnectionSelector.h"
#include "Engine.h"
#include "RecipientIndex.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomPictureDeletedEngineEvent.h"
#include "RoomPictureUpdatedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserCreatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"

#include <algorithm>

namespace {

// The cast is unchecked: Event has to be the class that belongs to event.type(). The case labels
// in audienceOf keep this true, so a label and its cast must change together; a mismatch is
// undefined behaviour, not a null result.
template <typename Event>
const Event& as(const EngineEvent& event)
{
    return static_cast<const Event&>(event);
}

// Several messages of one room yield its id once, so that addRooms makes one entry for it:
// messages in rooms 7, 7 and 9 give 7 and 9.
FlatSet<qint64> roomIdsOf(const TextMessageSet& messages)
{
    QList<qint64> roomIds;
    for (const TextMessage& message : messages)
        roomIds.append(message.roomId());
    return FlatSet<qint64>(roomIds);
}

}  // namespace

EngineEventRouter::EngineEventRouter(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
    connect(server->engine(), &Engine::engineEvent, this, &EngineEventRouter::onEngineEvent);
}

// The receiver is watched through a QPointer and not owned. It stands for the lifetime of whatever
// the sink captures, so it should be the object the sink works on.
void EngineEventRouter::addSink(Slot slot, QObject* receiver, Sink sink)
{
    std::deque<Entry>& sinks = m_sinks[size_t(slot)];
    // Erasing moves entries, which would upset the indexes, counts and references that
    // onEngineEvent holds, so it waits until no event is running. Appending may happen at any
    // depth, since push_back on a deque leaves references to its elements valid.
    if (m_eventDepth == 0)
        sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [](const Entry& entry) { return entry.receiver.isNull(); }),
                    sinks.end());
    sinks.push_back({receiver, std::move(sink)});
}

void EngineEventRouter::keepRoomDisplayNamesCurrent()
{
    // A second sink for the same watcher would hand it every event twice.
    if (m_keepsRoomDisplayNames)
        return;
    m_keepsRoomDisplayNames = true;
    RoomsDisplayNamesWatcher* names = RoomsDisplayNamesWatcher::instance(m_server->engine());
    names->hearEventsThrough(this);
    // The watcher is the receiver as well as the captured pointer, so the lambda is not called
    // once the watcher is destroyed.
    addSink(Slot::RoomDisplayNames, names,
            [names](const EngineEvent& event, const EngineEventAudience&) { names->onEngineEvent(event); });
}

void EngineEventRouter::onEngineEvent(const EngineEvent& event)
{
    // Worked out before the first sink runs, so what the sinks change does not alter it.
    // Memberships that a sink adds for a new user are events of their own, with their own
    // audience.
    const EngineEventAudience audience = audienceOf(event);
    // As with a signal, a sink added during the event hears the next one.
    std::array<size_t, size_t(Slot::Count)> counts;
    // With two sinks in a slot the count is 2, and if the first adds a third, the loop still ends
    // after the second. An event raised after that, even one nested in this one, counts 3.
    for (size_t slot = 0; slot < counts.size(); ++slot)
        counts[slot] = m_sinks[slot].size();
    // A counter and not a flag: an event raised by a sink re-enters here, takes it from 1 to 2 and
    // back to 1, and addSink still sees that the outer event is running.
    ++m_eventDepth;
    for (size_t slot = 0; slot < counts.size(); ++slot) {
        for (size_t i = 0; i < counts[slot]; ++i) {
            const Entry& entry = m_sinks[slot][i];
            // Tested right before the call, because an earlier sink of the same event may have
            // destroyed this receiver.
            if (!entry.receiver.isNull())
                entry.sink(event, audience);
        }
    }
    --m_eventDepth;
}

EngineEventAudience EngineEventRouter::audienceOf(const EngineEvent& event) const
{
    Engine* engine = m_server->engine();
    EngineEventAudience audience;
    switch (event.type().value()) {
    case EngineEventType::UserCreated:
        audience.usersToNotify = engine->userEngine()->usersToNotifyAboutUserEvent(as<UserCreatedEngineEvent>(event).userId());
        break;
    case EngineEventType::UserUpdated:
        audience.usersToNotify =
            engine->userEngine()->usersToNotifyAboutUserEvent(as<UserUpdatedEngineEvent>(event).user().userId());
        break;
    case EngineEventType::UserDeleted:
        audience.usersToNotify = as<UserDeletedEngineEvent>(event).usersToNotify();
        break;
    case EngineEventType::UserPictureChanged:
        // Picture changes of a user are addressed to connections directly; usersToNotify stays as
        // it was constructed.
        audience.observerConnections =
            ConnectionSelector(m_server).connectionsOfObservingUsers(as<UserPictureChangedEngineEvent>(event).userId());
        break;
    case EngineEventType::UserPictureDeleted:
        audience.observerConnections =
            ConnectionSelector(m_server).connectionsOfObservingUsers(as<UserPictureDeletedEngineEvent>(event).userId());
        break;
    case EngineEventType::RoomCreated:
        // Only the members are needed here, so no recipients are worked out. One id gives exactly
        // one entry, which is what makes first() valid on the next line.
        addRooms(&audience, {as<RoomCreatedEngineEvent>(event).roomId()}, false);
        audience.usersToNotify = audience.rooms.first().memberIds;
        break;
    case EngineEventType::RoomUpdated:
        addRooms(&audience, {as<RoomUpdatedEngineEvent>(event).roomId()}, false);
        audience.usersToNotify = audience.rooms.first().memberIds;
        break;
    case EngineEventType::RoomDeleted:
        // The memberships are gone by now: the event names whom it concerns.
        audience.usersToNotify = as<RoomDeletedEngineEvent>(event).usersToNotify();
        break;
    case EngineEventType::RoomPictureUpdated:
        addRooms(&audience, {as<RoomPictureUpdatedEngineEvent>(event).roomId()}, true);
        break;
    case EngineEventType::RoomPictureDeleted:
        addRooms(&audience, {as<RoomPictureDeletedEngineEvent>(event).roomId()}, true);
        break;
    case EngineEventType::ChatHistoryCleared:
        audience.usersToNotify = as<ChatHistoryClearedEngineEvent>(event).usersToNotify();
        break;
    case EngineEventType::UserToRoomRelationCreated:
        audience.usersToNotify = engine->userToRoomRelationEngine()->userIdsByMutualRooms(
            as<UserToRoomRelationCreatedEngineEvent>(event).userId());
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        audience.usersToNotify = engine->userToRoomRelationEngine()->userIdsByMutualRooms(
            as<UserToRoomRelationUpdatedEngineEvent>(event).userId());
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        // Unlike the two cases above, the list comes with the event: once the relation is gone, a
        // lookup by mutual rooms could miss those who shared only that room.
        audience.usersToNotify = as<UserToRoomRelationDeletedEngineEvent>(event).usersToNotify();
        break;
    case EngineEventType::TextMessagesCreated:
        addRooms(&audience, roomIdsOf(as<TextMessagesCreatedEngineEvent>(event).textMessages()), true);
        break;
    case EngineEventType::TextMessagesUpdated:
        addRooms(&audience, roomIdsOf(as<TextMessagesUpdatedEngineEvent>(event).textMessages()), true);
        break;
    case EngineEventType::TextMessageDeleted:
        addRooms(&audience, {as<TextMessageDeletedEngineEvent>(event).textMessage().roomId()}, true);
        break;
    case EngineEventType::AttachmentCreated:
        addRooms(&audience, {as<AttachmentCreatedEngineEvent>(event).attachment().roomId()}, true);
        break;
    case EngineEventType::AttachmentUpdated: {
        const Attachment& attachment = as<AttachmentUpdatedEngineEvent>(event).attachment();
        audience.textMessage = engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
        // An attachment of a message that is gone reaches nobody.
        if (!audience.textMessage.isNull())
            addRooms(&audience, {attachment.roomId()}, true);
        break;
    }
    case EngineEventType::AttachmentDeleted:
        // The room is taken from the message here, not from an attachment as in the case above, so
        // the message must be found before addRooms can be called.
        audience.textMessage = engine->textMessageEngine()->findTextMessageByTextMessageId(
            as<AttachmentDeletedEngineEvent>(event).textMessageId());
        if (!audience.textMessage.isNull())
            addRooms(&audience, {audience.textMessage.roomId()}, true);
        break;
    default:
        // Setting changes go by the setting (NativeClientFanOut); transfer tasks, local data
        // items and read times concern no client.
        break;
    }
    return audience;
}

void EngineEventRouter::addRooms(EngineEventAudience* audience, const FlatSet<qint64>& roomIds,
                                 bool withRecipients) const
{
    Engine* engine = m_server->engine();
    audience->rooms.reserve(qsizetype(roomIds.size()));
    for (qint64 roomId : roomIds) {
        EngineEventAudience::Room room;
        room.roomId = roomId;
        room.memberIds = engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
        // Derived from the member ids just read, so both describe the same membership. Without the
        // flag the recipients stay as constructed, which means "not worked out" and not "nobody".
        if (withRecipients)
            room.recipients = m_server->recipientIndex()->recipientsOfRoom(roomId, room.memberIds);
        audience->rooms.append(room);
    }
}
