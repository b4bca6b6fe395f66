/*
 * Stores user session snapshots through the storage's snapshot DAO, one at a time or as a whole
 * list. Taking the list also empties the table, and both ways of storing skip a snapshot whose
 * user does not exist.
 */
#include "UserSessionSnapshotEngineImpl.h"

#include "Engine.h"
#include "Storage.h"

namespace engine_impl {

UserSessionSnapshotEngineImpl::UserSessionSnapshotEngineImpl(Storage* storage, Engine* engine)
    : UserSessionSnapshotEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

QList<UserSessionSnapshot> UserSessionSnapshotEngineImpl::takeAllUserSessionSnapshots()
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    // Read before the table is cleared; a second call in a row therefore returns an empty list.
    const QList<UserSessionSnapshot> snapshots = dao->allUserSessionSnapshots();
    dao->deleteAllUserSessionSnapshots();
    return snapshots;
}

void UserSessionSnapshotEngineImpl::syncUserSessionSnapshots(const QList<UserSessionSnapshot>& snapshots)
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    // The given list replaces the stored one entirely, so an empty list just clears the table.
    dao->deleteAllUserSessionSnapshots();
    for (const UserSessionSnapshot& snapshot : snapshots) {
        // The caching storage answers the list of users from memory.
        if (m_storage->userDao()->selectAllUsers().userIds().contains(snapshot.userId()))
            dao->insertUserSessionSnapshot(snapshot);
    }
}

void UserSessionSnapshotEngineImpl::setUserSessionSnapshot(const UserSessionSnapshot& snapshot)
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    // Deleting first keeps one record per session id. It also precedes the user check, so a
    // snapshot of an unknown user still removes the old record.
    dao->deleteUserSessionSnapshotByUserSessionId(snapshot.userSessionId());
    if (m_storage->userDao()->findUserByUserId(snapshot.userId()).isNull())
        return;
    dao->insertUserSessionSnapshot(snapshot);
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshotByUserSessionId(const QByteArray& userSessionId)
{
    m_storage->userSessionSnapshotDao()->deleteUserSessionSnapshotByUserSessionId(userSessionId);
}

}  // namespace engine_impl
