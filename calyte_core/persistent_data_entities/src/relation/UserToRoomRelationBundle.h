#pragma once

#include "FlatSet.h"
#include "UserToRoomRelationSet.h"

#include <QHash>
#include <QString>

// Every relation of the server with indexes by user and by room, so that the memberships of one
// user or one room are one hash lookup away. The indexes never hold an empty set: an entry goes
// with its last relation.
class UserToRoomRelationBundle
{
public:
    UserToRoomRelationBundle() = default;
    explicit UserToRoomRelationBundle(const UserToRoomRelationSet& relations);

    // Replaces a stored relation of the same pair in all three places.
    void insert(const UserToRoomRelation& relation);
    void removeByUserIdAndRoomId(qint64 userId, qint64 roomId);

    // Ascending by room id; empty when the user has no relation.
    UserToRoomRelationSet selectByUserId(qint64 userId) const;
    // Ascending by user id; empty when the room has no relation.
    UserToRoomRelationSet selectByRoomId(qint64 roomId) const;
    // In set form, that is by user id first, not grouped by room.
    UserToRoomRelationSet selectByRoomIds(const FlatSet<qint64>& roomIds) const;
    const UserToRoomRelationSet& all() const { return m_all; }

    const QHash<qint64, UserToRoomRelationSet>& userIdToRelations() const { return m_userIdToRelations; }
    const QHash<qint64, UserToRoomRelationSet>& roomIdToRelations() const { return m_roomIdToRelations; }

    QString toString() const;

private:
    static void removeFromIndex(QHash<qint64, UserToRoomRelationSet>* index, qint64 indexKey, qint64 userId,
                                qint64 roomId);

    UserToRoomRelationSet m_all;
    QHash<qint64, UserToRoomRelationSet> m_userIdToRelations;
    QHash<qint64, UserToRoomRelationSet> m_roomIdToRelations;
};
