#pragma once

#include "FlatSet.h"
#include "UserToRoomRelation.h"

#include <QList>
#include <QMap>
#include <QString>

// Relations ascending by (user id, room id), one relation per pair.
class UserToRoomRelationSet
{
public:
    UserToRoomRelationSet() = default;
    explicit UserToRoomRelationSet(const QList<UserToRoomRelation>& relations);

    // Replaces a stored relation of the same pair, properties included.
    void insert(const UserToRoomRelation& relation);
    void removeByUserIdAndRoomId(qint64 userId, qint64 roomId);

    // The null relation when the pair is not stored.
    UserToRoomRelation findByUserIdAndRoomId(qint64 userId, qint64 roomId) const;
    FlatSet<qint64> userIds() const;
    FlatSet<qint64> roomIds() const;
    // Only rooms that have relations get an entry.
    QMap<qint64, FlatSet<qint64>> roomIdToUserIdsMap() const;

    const QList<UserToRoomRelation>& list() const { return m_relations; }
    qsizetype size() const { return m_relations.size(); }
    bool isEmpty() const { return m_relations.isEmpty(); }
    QList<UserToRoomRelation>::const_iterator begin() const { return m_relations.cbegin(); }
    QList<UserToRoomRelation>::const_iterator end() const { return m_relations.cend(); }

    QString toString() const;

    bool operator==(const UserToRoomRelationSet& other) const { return m_relations == other.m_relations; }
    bool operator!=(const UserToRoomRelationSet& other) const { return !(*this == other); }

private:
    QList<UserToRoomRelation> m_relations;
};
