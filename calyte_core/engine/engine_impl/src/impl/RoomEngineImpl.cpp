/*
 * Creates, changes, deletes and looks up rooms together with the rows that depend on them. Writes
 * check first, then change the storage and emit their event last, so listeners see the finished
 * state. Deleting a room and clearing its history collect the ids for the event, remove dependent
 * rows before the rows they belong to, and go through the other engines for transfer tasks. The
 * lookups by user combine the membership relations with the full room list.
 */
#include "RoomEngineImpl.h"

#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomPictureEngine.h"
#include "RoomUpdatedEngineEvent.h"
#include "Storage.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>
#include <QList>

namespace engine_impl {

RoomEngineImpl::RoomEngineImpl(Storage* storage, Engine* engine)
    : RoomEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 RoomEngineImpl::nextRoomId()
{
    return m_storage->roomDao()->nextRoomId();
}

// Logs the first reason found and stops there. A room needs at least one relation, an unused id,
// and relations that all name an existing user and this very room.
bool RoomEngineImpl::isCreatable(const Room& room, const UserToRoomRelationSet& relations) const
{
    if (room.isNull()) {
        qCritical() << "Wrong room argument:" << room.toString();
        return false;
    }
    if (relations.isEmpty()) {
        qCritical() << "Wrong userToRoomRelations argument: is empty";
        return false;
    }
    if (!m_storage->roomDao()->findRoomByRoomId(room.roomId()).isNull()) {
        qCritical() << "Room already exists with roomId=" << room.roomId();
        return false;
    }
    for (const UserToRoomRelation& relation : relations) {
        if (m_storage->userDao()->findUserByUserId(relation.userId()).isNull()) {
            qCritical() << "Wrong UserToRoomRelation: user not found by userId:" << relation.userId();
            return false;
        }
        if (relation.roomId() != room.roomId()) {
            qCritical() << "Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()";
            return false;
        }
    }
    return true;
}

void RoomEngineImpl::createRoom(const Room& room, const UserToRoomRelationSet& relations)
{
    // Every check runs before the first write, so a refusal stores nothing.
    if (!isCreatable(room, relations))
        return;
    // The room row goes in before the relations that carry its id, and the event follows the last
    // relation, so listeners find the membership complete.
    m_storage->roomDao()->insertOrReplaceRoom(room);
    UserToRoomRelationDao* relationDao = m_storage->userToRoomRelationDao();
    for (const UserToRoomRelation& relation : relations)
        relationDao->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(RoomCreatedEngineEvent(room.roomId()));
}

void RoomEngineImpl::createPrivateRoom(qint64 userId, qint64 otherUserId)
{
    // findPrivateRoomByUserIds never finds a room of a user with himself, so each such call would
    // add one more.
    if (userId == otherUserId) {
        qCritical() << "A private room needs two different users: userId=" << userId;
        return;
    }
    // Only the other user is looked up here; a missing userId is caught by isCreatable, which
    // looks up the users of both relations.
    if (m_storage->userDao()->findUserByUserId(otherUserId).isNull()) {
        qCritical().noquote() << QStringLiteral("User not found by user-id=%1").arg(otherUserId);
        return;
    }
    if (!findPrivateRoomByUserIds(userId, otherUserId).isNull()) {
        qCritical() << "Private room already exists";
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Room room(nextRoomId(), RoomType::Private, QString(), RoomProperties(), now, now);
    const UserToRoomRelationSet relations(QList<UserToRoomRelation>{
        UserToRoomRelation(userId, room.roomId(), UserToRoomRelationProperties()),
        UserToRoomRelation(otherUserId, room.roomId(), UserToRoomRelationProperties())});
    // Runs the full set of checks again and emits the created event, so nothing is announced here.
    createRoom(room, relations);
}

void RoomEngineImpl::updateRoom(const Room& room)
{
    RoomDao* dao = m_storage->roomDao();
    // The DAO call below inserts when no row exists, so without this check an update of an unknown
    // room would create one that has no relations.
    if (dao->findRoomByRoomId(room.roomId()).isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(room.roomId());
        return;
    }
    dao->insertOrReplaceRoom(room);
    emit engineEvent(RoomUpdatedEngineEvent(room.roomId()));
}

// Goes through the task engines instead of the DAOs, so the deletions follow the rules of those
// engines. Both callers run it while the attachment rows still exist.
void RoomEngineImpl::deleteTransferTasks(const FlatSet<qint64>& attachmentIds) const
{
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(attachmentIds);
}

// The attachments and messages are deleted directly through the DAOs, so no deleted event is sent
// for each attachment; the room's own event carries all their ids instead.
void RoomEngineImpl::deleteRoomByRoomId(qint64 roomId)
{
    RoomDao* roomDao = m_storage->roomDao();
    const Room room = roomDao->findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(roomId);
        return;
    }
    qDebug() << "Start deleting the room:" << room.toString();

    // Members and attachment ids are read up front, because the rows they come from are deleted
    // below and the final event still needs them.
    const FlatSet<qint64> usersToNotify =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    AttachmentDao* attachmentDao = m_storage->attachmentDao();
    const FlatSet<qint64> attachmentIds = attachmentDao->attachmentIdToLastModifiedMap(roomId).entityIds();

    // Dependent rows go first and the room row last: picture, transfer tasks, attachments,
    // messages, relations, room.
    m_engine->roomPictureEngine()->deleteRoomPictureByRoomId(roomId);
    deleteTransferTasks(attachmentIds);
    attachmentDao->deleteAttachmentsByRoomId(roomId);
    m_storage->textMessageDao()->deleteTextMessagesByRoomId(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByRoomId(roomId);
    roomDao->deleteRoomByRoomId(roomId);

    // The row is read back, and the deleted event goes out only once the room can no longer be
    // found.
    if (!roomDao->findRoomByRoomId(roomId).isNull()) {
        qCritical() << "Cannot delete room:" << room.toString();
        return;
    }
    qDebug() << "Room deleted successfully:" << room.toString();
    emit engineEvent(RoomDeletedEngineEvent(roomId, attachmentIds, usersToNotify));
}

// Deletes the top-level messages created inside the window, along with their children and
// attachments. The room, its picture and its members stay.
void RoomEngineImpl::clearChatHistory(qint64 roomId, const TimeRange& range)
{
    const Room room = m_storage->roomDao()->findRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical() << EngineError::msgRoomNotFoundByRoomId(roomId);
        return;
    }
    qDebug() << "Start clearing chat history in:" << room.toString();

    TextMessageDao* textMessageDao = m_storage->textMessageDao();
    // The id range narrows the candidates; a null range means that none are considered, and the
    // method then ends without an event.
    const EntityIdRange idRange = textMessageDao->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(roomId, range);
    const DiscussionChart chart = textMessageDao->discussionChartByRoomId(roomId);
    // Ids follow creation times only while the clock never steps back and no caller stores
    // times of its own, so a top-level message also needs its own time inside the window.
    QList<qint64> textMessageIds;
    if (!idRange.isNull()) {
        for (qint64 topLevelId : chart.topLevelTextMessageIds()) {
            // The window includes its start and excludes its end: with a range from 1000 to 2000,
            // a message created at 1000 is cleared and one created at 2000 is kept.
            const qint64 createdUtcMillis = chart.textMessageIdToCreatedUtcMillisMap().value(topLevelId);
            if (!idRange.isInRange(topLevelId) || createdUtcMillis < range.fromUtcInMillis()
                || createdUtcMillis >= range.toUtcInMillis())
                continue;
            // Children follow their top-level message whatever their own times: with the window
            // 1000 to 2000, a child from 2500 goes with a parent from 1500, while a child from
            // 1500 stays with a parent from 500. They are listed before the parent and so are
            // deleted before it.
            textMessageIds += chart.childrenTextMessageIds(topLevelId).toList();
            textMessageIds.append(topLevelId);
        }
    }
    if (textMessageIds.isEmpty())
        return;

    AttachmentDao* attachmentDao = m_storage->attachmentDao();
    // Collected in full before anything is deleted, since the attachments are found through their
    // messages and both the task deletion and the event need the ids.
    FlatSet<qint64> attachmentIds;
    for (qint64 textMessageId : textMessageIds)
        attachmentIds.unite(attachmentDao->selectAttachmentsByTextMessageId(textMessageId).attachmentIds());
    deleteTransferTasks(attachmentIds);
    for (qint64 textMessageId : textMessageIds) {
        // Attachments go before the message they refer to.
        attachmentDao->deleteAttachmentsByTextMessageId(textMessageId);
        textMessageDao->deleteTextMessageByTextMessageId(textMessageId);
    }

    // Clearing leaves the relations alone, so unlike in deleteRoomByRoomId the members can be read
    // at the end.
    const FlatSet<qint64> usersToNotify =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    emit engineEvent(ChatHistoryClearedEngineEvent(roomId, attachmentIds, usersToNotify));
}

Room RoomEngineImpl::findRoomByRoomId(qint64 roomId) const
{
    return m_storage->roomDao()->findRoomByRoomId(roomId);
}

// Compares the relations of both users pair by pair and returns the first shared room that is
// private. If user 1 is in rooms 5 and 8 and user 2 in rooms 8 and 9, only room 8 is looked up;
// were it not private, the result would be a null room.
Room RoomEngineImpl::findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) const
{
    // A user shares every room with himself, so without this any private room he has with someone
    // else would match.
    if (userId == otherUserId)
        return Room();
    UserToRoomRelationDao* relationDao = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = relationDao->selectUserToRoomRelationsByUserId(userId);
    const UserToRoomRelationSet otherRelations = relationDao->selectUserToRoomRelationsByUserId(otherUserId);
    for (const UserToRoomRelation& relation : relations) {
        for (const UserToRoomRelation& otherRelation : otherRelations) {
            if (relation.roomId() != otherRelation.roomId())
                continue;
            const Room room = findRoomByRoomId(relation.roomId());
            if (room.isNull()) {
                qCritical() << "Foreign key violation. Must never happen.";
                return Room();
            }
            if (room.roomType() == RoomType::Private)
                return room;
        }
    }
    return Room();
}

// Loads all rooms and picks out the wanted ones in memory, so the cost grows with the total number
// of rooms, also for the lookups by user built on it.
RoomSet RoomEngineImpl::roomsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    return allRooms().roomsByRoomIds(roomIds);
}

RoomSet RoomEngineImpl::roomsByUserId(qint64 userId) const
{
    return roomsByRoomIds(m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).roomIds());
}

RoomSet RoomEngineImpl::roomsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) const
{
    RoomSet rooms;
    for (const Room& room : roomsByUserId(userId)) {
        if (room.roomType() == roomType)
            rooms.insert(room);
    }
    return rooms;
}

FlatSet<qint64> RoomEngineImpl::roomIdsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) const
{
    return roomsByUserIdAndRoomType(userId, roomType).roomIds();
}

RoomSet RoomEngineImpl::allRooms() const
{
    return m_storage->roomDao()->selectAllRooms();
}

// True only when the user has a relation to the room and the room itself is stored. An unknown
// user or room gives false without a log line.
bool RoomEngineImpl::isUserInRoom(qint64 userId, qint64 roomId) const
{
    return !roomsByUserId(userId).findByRoomId(roomId).isNull();
}

}  // namespace engine_impl
