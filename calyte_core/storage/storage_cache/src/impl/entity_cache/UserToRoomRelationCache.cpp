/*
 * Answers membership queries from a bundle loaded whole on first use, and keeps a second map,
 * filled per user on demand, of the users who share rooms. A write goes to the DAO, then to the
 * bundle, and then empties the second map, which is derived from the bundle. A deletion is also
 * reported to the listener.
 */
#include "UserToRoomRelationCache.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

namespace storage_cache_impl {

UserToRoomRelationCache::UserToRoomRelationCache(UserToRoomRelationDao* dao)
    : m_dao(dao)
{
}

UserToRoomRelationCache::~UserToRoomRelationCache() = default;

void UserToRoomRelationCache::insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation)
{
    m_dao->insertOrReplaceUserToRoomRelation(relation);
    bundle()->insert(relation);
    // One membership changes the answer for others too: when user 5 joins room 10, everybody in
    // room 10 gains user 5. So the whole map goes, not just this user's entry.
    m_userIdToMutualRoomsUserIds.clear();
}

void UserToRoomRelationCache::deleteUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId)
{
    m_dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    bundle()->removeByUserIdAndRoomId(userId, roomId);
    m_userIdToMutualRoomsUserIds.clear();
    // Told last, so a listener that reads back through this cache finds the membership already
    // gone.
    if (m_listener != nullptr)
        m_listener->onUserToRoomRelationDeleted(userId, roomId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByUserId(long long userId)
{
    return bundle()->selectByUserId(userId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByRoomId(long long roomId)
{
    return bundle()->selectByRoomId(roomId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByRoomIds(const FlatSet<long long>& roomIds)
{
    return bundle()->selectByRoomIds(roomIds);
}

UserToRoomRelationSet UserToRoomRelationCache::selectAllUserToRoomRelations()
{
    return bundle()->all();
}

UserToRoomRelation UserToRoomRelationCache::findUserToRoomRelationByUserIdAndRoomId(long long userId,
                                                                                     long long roomId)
{
    return bundle()->all().findByUserIdAndRoomId(userId, roomId);
}

QList<long long> UserToRoomRelationCache::userIdsByMutualRooms(long long userId)
{
    auto it = m_userIdToMutualRoomsUserIds.constFind(userId);
    if (it == m_userIdToMutualRoomsUserIds.cend()) {
        // Goes from the user to its rooms and from those rooms to their users. If user 1 is in
        // rooms 10 and 11, user 2 in 10 and user 3 in 11, the answer for user 1 is 1, 2 and 3, its
        // own id included.
        const FlatSet<qint64> roomIds = bundle()->selectByUserId(userId).roomIds();
        FlatSet<qint64> userIds = bundle()->selectByRoomIds(roomIds).userIds();
        // The DAO answers so too; callers cannot tell the two apart.
        if (userIds.isEmpty())
            userIds.insert(userId);
        it = m_userIdToMutualRoomsUserIds.insert(userId, userIds);
    }
    return it->toList();
}

// The pointer is good only until clear(), which destroys the bundle; fetch it again instead of
// keeping it.
UserToRoomRelationBundle* UserToRoomRelationCache::bundle()
{
    if (!m_bundlePtr)
        m_bundlePtr = std::make_unique<UserToRoomRelationBundle>(m_dao->selectAllUserToRoomRelations());
    return m_bundlePtr.get();
}

void UserToRoomRelationCache::clear()
{
    m_bundlePtr.reset();
    // Must go along with the bundle, or answers derived from the old rows would outlive it.
    m_userIdToMutualRoomsUserIds.clear();
}

QString UserToRoomRelationCache::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    if (m_bundlePtr)
        helper.append(QStringLiteral("m_bundlePtr->toString()"), m_bundlePtr->toString());
    return helper.toString();
}

}  // namespace storage_cache_impl
