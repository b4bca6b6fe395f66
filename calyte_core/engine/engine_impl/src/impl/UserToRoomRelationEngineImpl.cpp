/*
 * Manages which users belong to which rooms, with one relation per pair of user id and room id, on
 * top of the storage's relation DAO. Creating needs the pair to be absent, while updating and
 * deleting a single pair need it to be present; otherwise an error is logged and nothing is
 * written or announced. The deletions work out whom to notify before they remove anything, because
 * the recipients come from the very relations being removed. The queries pass the storage's answer
 * on or reduce it to ids.
 */
#include "UserToRoomRelationEngineImpl.h"

#include "Engine.h"
#include "EngineError.h"
#include "Storage.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QDebug>

namespace engine_impl {

UserToRoomRelationEngineImpl::UserToRoomRelationEngineImpl(Storage* storage, Engine* engine)
    : UserToRoomRelationEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void UserToRoomRelationEngineImpl::createUserToRoomRelation(const UserToRoomRelation& relation)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // The write below would replace an existing relation, its moderator flag included, and
    // announce it as created; this check prevents that.
    if (!dao->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId()).isNull()) {
        qCritical() << "UserToRoomRelation already exists";
        return;
    }
    dao->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(UserToRoomRelationCreatedEngineEvent(relation.userId(), relation.roomId()));
}

void UserToRoomRelationEngineImpl::updateUserToRoomRelation(const UserToRoomRelation& relation)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // The reverse of the check in creation: without it, an update of a missing pair would quietly
    // add the user to the room.
    if (dao->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId()).isNull()) {
        qCritical() << EngineError::msgUserToRoomRelationNotFound(relation.userId(), relation.roomId());
        return;
    }
    dao->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(UserToRoomRelationUpdatedEngineEvent(relation.userId(), relation.roomId()));
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByUserId(qint64 userId)
{
    // Taken before anything goes: everyone who shares any of the user's rooms.
    const FlatSet<qint64> usersToNotify = userIdsByMutualRooms(userId);
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // One event goes out per room, each with the same recipients: if user 7 shares room 1 with
    // user 8 and room 2 with user 9, both events name 7, 8 and 9. A user in no room causes neither
    // an event nor an error, unlike the deletion of a single pair.
    for (const UserToRoomRelation& relation : dao->selectUserToRoomRelationsByUserId(userId)) {
        dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, relation.roomId());
        emit engineEvent(UserToRoomRelationDeletedEngineEvent(userId, relation.roomId(), usersToNotify));
    }
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByRoomId(qint64 roomId)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = dao->selectUserToRoomRelationsByRoomId(roomId);
    // Fixed before the loop, so members removed early are still named in the later events: a room
    // with members 3, 4 and 5 gives three events, each addressed to all three.
    const FlatSet<qint64> usersToNotify = relations.userIds();
    for (const UserToRoomRelation& relation : relations) {
        dao->deleteUserToRoomRelationByUserIdAndRoomId(relation.userId(), roomId);
        emit engineEvent(UserToRoomRelationDeletedEngineEvent(relation.userId(), roomId, usersToNotify));
    }
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    if (dao->findUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull()) {
        qCritical() << EngineError::msgUserToRoomRelationNotFound(userId, roomId);
        return;
    }
    // Before the deletion, so that the member who leaves is told too.
    const FlatSet<qint64> usersToNotify = userIdsByRoomId(roomId);
    dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    emit engineEvent(UserToRoomRelationDeletedEngineEvent(userId, roomId, usersToNotify));
}

FlatSet<qint64> UserToRoomRelationEngineImpl::roomIdsByUserId(qint64 userId) const
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).roomIds();
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsByRoomId(qint64 roomId) const
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsByMutualRooms(qint64 userId) const
{
    // The storage's answer always holds the user's own id, also for a user in no room.
    return FlatSet<qint64>(m_storage->userToRoomRelationDao()->userIdsByMutualRooms(userId));
}

// A null relation means that the user is not in the room, which is how the writing methods above
// tell whether a pair exists.
UserToRoomRelation UserToRoomRelationEngineImpl::findUserToRoomRelationByUserIdAndRoomId(qint64 userId,
                                                                                         qint64 roomId) const
{
    return m_storage->userToRoomRelationDao()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::userToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomIds(roomIds);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::userToRoomRelationsByUserId(qint64 userId) const
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::userToRoomRelationsByRoomId(qint64 roomId) const
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId);
}

// Picks the moderators by the flag in each relation's properties: if user 3 has it and user 4 does
// not, the result is just 3. A room without members or without moderators gives an empty set.
FlatSet<qint64> UserToRoomRelationEngineImpl::moderatorUserIdsByRoomId(qint64 roomId) const
{
    FlatSet<qint64> moderatorUserIds;
    for (const UserToRoomRelation& relation : userToRoomRelationsByRoomId(roomId)) {
        if (relation.properties().isModerator())
            moderatorUserIds.insert(relation.userId());
    }
    return moderatorUserIds;
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::allUserToRoomRelations() const
{
    return m_storage->userToRoomRelationDao()->selectAllUserToRoomRelations();
}

}  // namespace engine_impl
