/*
 * Composes the title of a room for one viewer on request, caches it and recomposes it when engine
 * events may have changed it. A title enters the cache through roomDisplayName. After that
 * onEngineEvent works out which rooms an event touches, and checkRoomDisplayNameChanged compares a
 * fresh title with the cached one for each member who has an entry. A difference is stored and
 * signalled; an equal title causes neither.
 */
#include "RoomsDisplayNamesWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "StringUtil.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"

#include <QDebug>
#include <QList>

RoomsDisplayNamesWatcher::RoomsDisplayNamesWatcher(Engine* engine)
    : QObject(engine)
    , m_engine(engine)
{
    connect(engine, &Engine::engineEvent, this, &RoomsDisplayNamesWatcher::onEngineEvent);
}

RoomsDisplayNamesWatcher* RoomsDisplayNamesWatcher::instance(Engine* engine)
{
    // The class name, cut from this function's signature, is the object name by which later calls
    // find the same child.
    static const QString objectName = StringUtil::fullClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO));
    auto* watcher = engine->findChild<RoomsDisplayNamesWatcher*>(objectName, Qt::FindDirectChildrenOnly);
    if (watcher == nullptr) {
        watcher = new RoomsDisplayNamesWatcher(engine);
        watcher->setObjectName(objectName);
    }
    return watcher;
}

void RoomsDisplayNamesWatcher::hearEventsThrough(QObject* caller)
{
    // Without this, an event would be handled twice, once from the engine and once through the
    // caller.
    disconnect(m_engine, &Engine::engineEvent, this, &RoomsDisplayNamesWatcher::onEngineEvent);
    // The watcher is the context object, so this connection also ends with it. If several callers
    // took over and went, UniqueConnection keeps the slot connected once.
    connect(caller, &QObject::destroyed, this, [this] {
        connect(m_engine, &Engine::engineEvent, this, &RoomsDisplayNamesWatcher::onEngineEvent, Qt::UniqueConnection);
    });
}

QString RoomsDisplayNamesWatcher::roomDisplayName(qint64 roomId, qint64 userId)
{
    // composeRoomDisplayName falls back to the id rather than return an empty text, so an empty
    // value here can stand for "not cached".
    const QString cached = m_cache.value(roomId, userId);
    if (!cached.isEmpty())
        return cached;
    const Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(roomId);
        return QString::number(roomId);
    }
    const QString displayName = composeRoomDisplayName(room, userId);
    m_cache.insert(roomId, userId, displayName);
    return displayName;
}

QString RoomsDisplayNamesWatcher::composeRoomDisplayName(const Room& room, qint64 userId) const
{
    // A private room is titled by its members even if it has a name; a public name of blanks alone
    // counts as none.
    const bool isPrivate = room.roomType().value() == RoomType::Private;
    if (!isPrivate && !room.roomName().trimmed().isEmpty())
        return room.roomName();
    QString displayName;
    for (const User& member : m_engine->userEngine()->usersByRoomId(room.roomId())) {
        // With members 1 and 2, viewer 1 of a private room gets the name of user 2; a public room
        // lists the viewer too.
        if (isPrivate && member.userId() == userId)
            continue;
        if (!displayName.isEmpty())
            displayName.append(QStringLiteral(", "));
        displayName.append(member.displayName());
    }
    return displayName.isEmpty() ? QString::number(room.roomId()) : displayName;
}

void RoomsDisplayNamesWatcher::checkRoomDisplayNameChanged(qint64 roomId)
{
    const Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(roomId);
        return;
    }
    checkRoomDisplayNameChanged(room);
}

void RoomsDisplayNamesWatcher::checkRoomDisplayNameChanged(const Room& room)
{
    // Only pairs that were asked for are kept current.
    QList<qint64> changedUserIds;
    for (qint64 memberId : m_engine->userToRoomRelationEngine()->userIdsByRoomId(room.roomId())) {
        if (!m_cache.contains(room.roomId(), memberId))
            continue;
        const QString displayName = composeRoomDisplayName(room, memberId);
        if (displayName != m_cache.value(room.roomId(), memberId)) {
            m_cache.insert(room.roomId(), memberId, displayName);
            changedUserIds.append(memberId);
        }
    }
    // Signals wait until the room's changed titles are all stored, so a slot that asks for another
    // member's title gets the current one.
    for (qint64 userId : changedUserIds)
        emit roomDisplayNameChanged(room.roomId(), userId);
}

void RoomsDisplayNamesWatcher::onMembershipChanged(qint64 roomId)
{
    if (!m_cache.containsRoom(roomId))
        return;
    // A room being deleted loses its members first; its entries go with it.
    const Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    // A missing room is expected here, so nothing is logged, unlike in the overload that takes an
    // id.
    if (room.isNull())
        m_cache.removeByRoomId(roomId);
    else
        checkRoomDisplayNameChanged(room);
}

void RoomsDisplayNamesWatcher::onEngineEvent(const EngineEvent& engineEvent)
{
    // The casts below rely on the type value telling the event's class.
    switch (engineEvent.type().value()) {
    case EngineEventType::UserUpdated: {
        const auto& event = static_cast<const UserUpdatedEngineEvent&>(engineEvent);
        for (qint64 roomId : m_engine->userToRoomRelationEngine()->roomIdsByUserId(event.user().userId()))
            checkRoomDisplayNameChanged(roomId);
        break;
    }
    case EngineEventType::RoomUpdated:
        checkRoomDisplayNameChanged(static_cast<const RoomUpdatedEngineEvent&>(engineEvent).roomId());
        break;
    case EngineEventType::RoomDeleted:
        m_cache.removeByRoomId(static_cast<const RoomDeletedEngineEvent&>(engineEvent).roomId());
        break;
    // Names made of the members follow who joins and who leaves.
    case EngineEventType::UserToRoomRelationCreated:
        onMembershipChanged(static_cast<const UserToRoomRelationCreatedEngineEvent&>(engineEvent).roomId());
        break;
    case EngineEventType::UserToRoomRelationDeleted: {
        const auto& event = static_cast<const UserToRoomRelationDeletedEngineEvent&>(engineEvent);
        // The recomposing loop walks the present members and would not reach the one who left, so
        // that entry is dropped here.
        m_cache.remove(event.roomId(), event.userId());
        onMembershipChanged(event.roomId());
        break;
    }
    default:
        break;
    }
}
