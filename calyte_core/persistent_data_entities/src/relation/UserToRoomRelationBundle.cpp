/*
 * Keeps three copies of the relation data in step: the full set, a hash by user id and a hash by
 * room id. Inserts and removals go through all three, while selections read just the hash that
 * fits the question. A change that misses one of them would make lookups by user and by room
 * disagree.
 */
#include "UserToRoomRelationBundle.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

UserToRoomRelationBundle::UserToRoomRelationBundle(const UserToRoomRelationSet& relations)
    : m_all(relations)
{
    // The relations come in key order, so every index set grows by appends.
    for (const UserToRoomRelation& relation : m_all) {
        // Indexing the hash creates an empty set for an id met for the first time, and the insert
        // fills it at once.
        m_userIdToRelations[relation.userId()].insert(relation);
        m_roomIdToRelations[relation.roomId()].insert(relation);
    }
}

void UserToRoomRelationBundle::insert(const UserToRoomRelation& relation)
{
    m_all.insert(relation);
    m_userIdToRelations[relation.userId()].insert(relation);
    m_roomIdToRelations[relation.roomId()].insert(relation);
}

void UserToRoomRelationBundle::removeByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    m_all.removeByUserIdAndRoomId(userId, roomId);
    removeFromIndex(&m_userIdToRelations, userId, userId, roomId);
    removeFromIndex(&m_roomIdToRelations, roomId, userId, roomId);
}

void UserToRoomRelationBundle::removeFromIndex(QHash<qint64, UserToRoomRelationSet>* index, qint64 indexKey,
                                               qint64 userId, qint64 roomId)
{
    const auto it = index->find(indexKey);
    // Removing an unknown pair is a no-op; find() is used because operator[] would leave an empty
    // set behind.
    if (it == index->end())
        return;
    it->removeByUserIdAndRoomId(userId, roomId);
    if (it->isEmpty())
        index->erase(it);
}

UserToRoomRelationSet UserToRoomRelationBundle::selectByUserId(qint64 userId) const
{
    // An absent id yields a default-built set, and the const lookup adds no entry.
    return m_userIdToRelations.value(userId);
}

UserToRoomRelationSet UserToRoomRelationBundle::selectByRoomId(qint64 roomId) const
{
    return m_roomIdToRelations.value(roomId);
}

UserToRoomRelationSet UserToRoomRelationBundle::selectByRoomIds(const FlatSet<qint64>& roomIds) const
{
    QList<UserToRoomRelation> relations;
    for (const qint64 roomId : roomIds) {
        const auto it = m_roomIdToRelations.constFind(roomId);
        if (it != m_roomIdToRelations.cend())
            relations.append(it->list());
    }
    // The constructor restores set order: room 3 with users 1 and 9, then room 5 with user 2,
    // becomes (1,3), (2,5), (9,3).
    return UserToRoomRelationSet(relations);
}

QString UserToRoomRelationBundle::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_all.size()"), QString::number(m_all.size()));
    return helper.toString();
}
