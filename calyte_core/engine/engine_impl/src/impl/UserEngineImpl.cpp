/*
 * Keeps the user accounts on top of the storage's user DAO and announces completed creations,
 * updates and deletions as engine events. Lookups read the storage directly, while a write first
 * checks whether the user exists and, if the answer is the wrong one, logs an error and returns
 * without an event. On the server side, an update that carries the DeletionInProgress status
 * starts a one-shot timer, and the status is read again when it fires. The deletion itself is a
 * cascade through other engines and DAOs, in which the user's own row goes last.
 */
#include "UserEngineImpl.h"

#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "Storage.h"
#include "UserCreatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationEngine.h"
#include "UserUpdatedEngineEvent.h"

#include <QDebug>
#include <QTimer>

namespace engine_impl {

UserEngineImpl::UserEngineImpl(Storage* storage, Engine* engine)
    : UserEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 UserEngineImpl::nextUserId()
{
    return m_storage->userDao()->nextUserId();
}

void UserEngineImpl::createUser(const User& user)
{
    // The DAO call below inserts or replaces, so without this check a reused id would overwrite an
    // existing account and announce it as a new one.
    if (!findUserByUserId(user.userId()).isNull()) {
        qCritical() << "User already exists with userId=" << user.userId();
        return;
    }
    m_storage->userDao()->insertOrReplaceUser(user);
    emit engineEvent(UserCreatedEngineEvent(user.userId()));
}

void UserEngineImpl::updateUser(const User& user)
{
    // Read before the write, because the event carries both the new and the previous record.
    const User oldUser = findUserByUserId(user.userId());
    if (oldUser.isNull()) {
        qCritical() << EngineError::msgUserNotFoundByUserId(user.userId());
        return;
    }
    m_storage->userDao()->insertOrReplaceUser(user);
    emit engineEvent(UserUpdatedEngineEvent(user, oldUser));
    // Looks at the new status alone, not at a change of it: saving a user twice in
    // DeletionInProgress starts two timers.
    if (Engine::isServerSide() && user.status() == UserStatus::DeletionInProgress)
        scheduleDeletion(user.userId());
}

void UserEngineImpl::scheduleDeletion(qint64 userId)
{
    // A child timer, so that it goes with the engine; each update schedules its own.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, about 50 ms of these 1000; the precise
    // type aims at the millisecond.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(kDeferredDeletionDelayMs);
    // With this as the context object, Qt drops the connection when the engine is destroyed, so
    // the lambda cannot run on a dead engine.
    connect(timer, &QTimer::timeout, this, [this, timer, userId]() {
        // The timer is still emitting timeout here, so its deletion has to wait for the event
        // loop.
        timer->deleteLater();
        runScheduledDeletion(userId);
    });
    timer->start();
}

void UserEngineImpl::runScheduledDeletion(qint64 userId)
{
    // An administrator may have set the status back meanwhile (or an earlier timer deleted the
    // user already): the account then stays.
    const User user = findUserByUserId(userId);
    if (user.isNull() || user.status() != UserStatus::DeletionInProgress) {
        qDebug() << "Deferred deletion dropped, the user is no longer in DeletionInProgress: userId=" << userId;
        return;
    }
    deleteUserByUserId(userId);
}

void UserEngineImpl::deleteUserByUserId(qint64 userId)
{
    const User user = findUserByUserId(userId);
    if (user.isNull()) {
        qCritical() << EngineError::msgUserNotFoundByUserId(userId);
        return;
    }
    qDebug() << "Starting to delete a user:" << user.toString();

    // Both sets are gathered before the cascade because the closing event needs them: once the
    // memberships and attachments are gone, the storage could no longer tell who shared a room
    // with the user or which attachments there were.
    const FlatSet<qint64> usersToNotify = usersToNotifyAboutUserEvent(userId);
    AttachmentDao* attachmentDao = m_storage->attachmentDao();
    const FlatSet<qint64> attachmentIds = attachmentDao->attachmentIdsByUserId(userId);

    // Transfer tasks go ahead of the attachments they belong to, so that no task is left for an
    // attachment that is no longer stored.
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(attachmentIds);

    attachmentDao->deleteAttachmentsByUserId(userId);
    m_storage->textMessageDao()->deleteTextMessagesByUserId(userId);

    // Only private rooms are deleted with the user, and they are looked up while the memberships
    // still exist. Rooms of other types stay and merely lose this member in the next step.
    RoomEngine* roomEngine = m_engine->roomEngine();
    for (qint64 roomId : roomEngine->roomIdsByUserIdAndRoomType(userId, RoomType::Private))
        roomEngine->deleteRoomByRoomId(roomId);

    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByUserId(userId);
    m_engine->userPictureEngine()->deleteUserPictureByUserId(userId);
    // The snapshot table refers to the user: a stored session would make the storage refuse
    // the user's row half-way through the cascade.
    deleteUserSessionSnapshots(userId);

    UserDao* userDao = m_storage->userDao();
    userDao->deleteUserByUserId(userId);
    // The row is looked up again to learn whether the deletion took hold; if the user is still
    // there, the deleted event is withheld.
    if (!userDao->findUserByUserId(userId).isNull()) {
        qCritical() << "Cannot delete user:" << user.toString();
        return;
    }
    qDebug() << "User deleted successfully:" << user.toString();
    emit engineEvent(UserDeletedEngineEvent(userId, attachmentIds, usersToNotify));
}

// Goes through all stored snapshots and deletes the matching ones by session id, so a user with
// several sessions loses each of them.
void UserEngineImpl::deleteUserSessionSnapshots(qint64 userId)
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    for (const UserSessionSnapshot& snapshot : dao->allUserSessionSnapshots()) {
        if (snapshot.userId() == userId)
            dao->deleteUserSessionSnapshotByUserSessionId(snapshot.userSessionId());
    }
}

UserSet UserEngineImpl::allUsers() const
{
    return m_storage->userDao()->selectAllUsers();
}

User UserEngineImpl::findUserByUserId(qint64 userId) const
{
    return m_storage->userDao()->findUserByUserId(userId);
}

User UserEngineImpl::findUserByUserName(const QString& userName) const
{
    return m_storage->userDao()->findUserByUserName(userName);
}

User UserEngineImpl::findUserByEmailAddress(const QString& emailAddress) const
{
    const QString wanted = emailAddress.trimmed().toLower();
    // A blank text would match the first user without an address.
    if (wanted.isEmpty())
        return User();
    for (const User& user : m_storage->userDao()->selectAllUsers()) {
        if (user.properties().emailAddress().trimmed().toLower() == wanted)
            return user;
    }
    return User();
}

UserSet UserEngineImpl::usersByUserIds(const FlatSet<qint64>& userIds) const
{
    return allUsers().usersByUserIds(userIds);
}

UserSet UserEngineImpl::usersByRoomId(qint64 roomId) const
{
    return usersByUserIds(userIdsByRoomId(roomId));
}

FlatSet<qint64> UserEngineImpl::userIdsByRoomId(qint64 roomId) const
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
}

// Administrators united with the users who share a room with this one; administrators 1 and 2 and
// room mates 2 and 5 give 1, 2 and 5.
FlatSet<qint64> UserEngineImpl::usersToNotifyAboutUserEvent(qint64 userId) const
{
    FlatSet<qint64> userIds = m_storage->userDao()->selectUsersByAdminRole(true).userIds();
    userIds.unite(FlatSet<qint64>(m_storage->userToRoomRelationDao()->userIdsByMutualRooms(userId)));
    return userIds;
}

}  // namespace engine_impl
