/*
 * Builds, prints and compares room records. The constructor stores what it is given, and the
 * record has no setters, so a change means building a new room, with the timestamps supplied by
 * the caller.
 */
#include "Room.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// Clears the null flag whatever the id, so the id isn't checked here.
Room::Room(qint64 roomId, const RoomType& roomType, const QString& roomName, const RoomProperties& properties,
           qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_roomType(roomType)
    , m_roomName(roomName)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString Room::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_roomType.name()"), m_roomType.name());
    helper.append(QStringLiteral("m_roomName"), m_roomName);
    helper.append(QStringLiteral("m_properties.toString()"), m_properties.toString());
    helper.append(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    helper.append(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return helper.toString();
}

// The timestamps take part, so the same room with an otherwise identical record but a later
// modification time compares unequal. To ask whether two records mean the same room, compare the
// ids.
bool Room::operator==(const Room& other) const
{
    return m_isNull == other.m_isNull && m_roomId == other.m_roomId && m_roomType == other.m_roomType
        && m_roomName == other.m_roomName && m_properties == other.m_properties
        && m_createdUtcMillis == other.m_createdUtcMillis && m_lastModifiedUtcMillis == other.m_lastModifiedUtcMillis;
}
