#pragma once

#include "EntityIdToLastModifiedMap.h"
#include "UserToRoomRelationSet.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What one user sees of users, rooms and memberships: ids with last-modified times and the
// relations of those rooms. Clients keep the checksum of their last chart, so the server can
// answer an unchanged chart without sending it again.
class UsersToRoomsChart
{
public:
    // The null chart.
    UsersToRoomsChart() = default;
    UsersToRoomsChart(qint64 targetUserId, const EntityIdToLastModifiedMap& userIdToLastModifiedPairs,
                      const EntityIdToLastModifiedMap& roomIdToLastModifiedPairs,
                      const UserToRoomRelationSet& userToRoomRelations);

    bool isNull() const { return m_isNull; }
    qint64 targetUserId() const { return m_targetUserId; }
    const EntityIdToLastModifiedMap& userIdToLastModifiedPairs() const { return m_userIdToLastModifiedPairs; }
    const EntityIdToLastModifiedMap& roomIdToLastModifiedPairs() const { return m_roomIdToLastModifiedPairs; }
    const UserToRoomRelationSet& userToRoomRelations() const { return m_userToRoomRelations; }

    // SHA-1 (20 bytes) over the null flag, the target id, then every user pair, room pair and
    // relation in ascending key order, with no counts between the sections. Clients compute the
    // same bytes, so this layout must not change.
    QByteArray checksum() const;

    QString toString() const;

    bool operator==(const UsersToRoomsChart& other) const;
    bool operator!=(const UsersToRoomsChart& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_targetUserId = 0;
    EntityIdToLastModifiedMap m_userIdToLastModifiedPairs;
    EntityIdToLastModifiedMap m_roomIdToLastModifiedPairs;
    UserToRoomRelationSet m_userToRoomRelations;
};
