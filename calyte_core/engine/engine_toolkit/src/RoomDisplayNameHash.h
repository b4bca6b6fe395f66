#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// Display names by room id and viewing user id.
class RoomDisplayNameHash
{
public:
    // A null text when either level has no entry.
    QString value(qint64 roomId, qint64 userId) const;
    bool contains(qint64 roomId, qint64 userId) const;
    bool containsRoom(qint64 roomId) const { return m_roomIdToUserIdToDisplayName.contains(roomId); }
    void insert(qint64 roomId, qint64 userId, const QString& displayName);
    void remove(qint64 roomId, qint64 userId);
    void removeByRoomId(qint64 roomId);

private:
    QHash<qint64, QHash<qint64, QString>> m_roomIdToUserIdToDisplayName;
};
