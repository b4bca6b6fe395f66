#pragma once

#include "UserToRoomRelationProperties.h"

#include <QString>
#include <QtGlobal>
#include <utility>

// A user's membership in a room, with the member's own settings for it. At most one per
// (user, room) pair.
class UserToRoomRelation
{
public:
    // The null relation.
    UserToRoomRelation() = default;
    UserToRoomRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties& properties);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const UserToRoomRelationProperties& properties() const { return m_properties; }

    QString toString() const;

    bool operator==(const UserToRoomRelation& other) const;
    bool operator!=(const UserToRoomRelation& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    UserToRoomRelationProperties m_properties;
};

// Key of the relation in the entity sets: user id first, then room id.
inline std::pair<qint64, qint64> entityPrimaryKey(const UserToRoomRelation& relation)
{
    return {relation.userId(), relation.roomId()};
}
