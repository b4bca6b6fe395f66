/*
 * Holds relations in one list sorted by user id and then room id, on which the shared entity-set
 * algorithms do insertion, removal and lookup. The constructor establishes that order and the
 * mutators keep it; the projections to ids and maps rely on it or work around it.
 */
#include "UserToRoomRelationSet.h"

#include "EntitySetAlgorithms.h"
#include "StringUtil.h"

#include <QStringList>

UserToRoomRelationSet::UserToRoomRelationSet(const QList<UserToRoomRelation>& relations)
    : m_relations(relations)
{
    sortByPrimaryKeyAndRemoveDuplicates(&m_relations);
}

void UserToRoomRelationSet::insert(const UserToRoomRelation& relation)
{
    sortedInsert(&m_relations, relation);
}

void UserToRoomRelationSet::removeByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    // The pair must have the user id first, as in entityPrimaryKey(); swapped ids would address
    // another relation.
    removeByPrimaryKey(&m_relations, std::make_pair(userId, roomId));
}

UserToRoomRelation UserToRoomRelationSet::findByUserIdAndRoomId(qint64 userId, qint64 roomId) const
{
    const auto it = findByPrimaryKey(m_relations, std::make_pair(userId, roomId));
    // Returns a copy, so changing the result doesn't touch the set.
    return it == m_relations.cend() ? UserToRoomRelation() : *it;
}

FlatSet<qint64> UserToRoomRelationSet::userIds() const
{
    // Set order is by user id, so every insert appends or meets the last id.
    FlatSet<qint64> ids;
    for (const UserToRoomRelation& relation : m_relations)
        ids.insert(relation.userId());
    return ids;
}

FlatSet<qint64> UserToRoomRelationSet::roomIds() const
{
    // Room ids come unsorted and repeated, since the user id leads the order: (1,5), (2,3), (2,5)
    // gives 5, 3, 5. They are gathered first and turned into a set in one go.
    QList<qint64> ids;
    ids.reserve(m_relations.size());
    for (const UserToRoomRelation& relation : m_relations)
        ids.append(relation.roomId());
    return FlatSet<qint64>(ids);
}

QMap<qint64, FlatSet<qint64>> UserToRoomRelationSet::roomIdToUserIdsMap() const
{
    QMap<qint64, FlatSet<qint64>> map;
    // Each room meets its users in ascending order: (1,5), (2,3), (2,5) gives 3 with {2} and 5
    // with {1, 2}.
    for (const UserToRoomRelation& relation : m_relations)
        map[relation.roomId()].insert(relation.userId());
    return map;
}

QString UserToRoomRelationSet::toString() const
{
    QStringList texts;
    texts.reserve(m_relations.size());
    for (const UserToRoomRelation& relation : m_relations) {
        texts.append(QString::number(relation.userId()) + QLatin1Char(':') + QString::number(relation.roomId())
                     + QLatin1Char(':') + relation.properties().toString());
    }
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QLatin1Char('[')
        + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
