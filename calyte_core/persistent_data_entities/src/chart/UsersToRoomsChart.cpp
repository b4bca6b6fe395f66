/*
 * Builds a chart of the users, rooms and memberships that one user sees, and derives its checksum,
 * text and equality. The checksum covers the same five fields as operator==, so a field added to
 * one belongs in the other. Both treat a null chart as different from an empty chart for user 0.
 */
#include "UsersToRoomsChart.h"

#include "ByteArrayWriter.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QCryptographicHash>

UsersToRoomsChart::UsersToRoomsChart(qint64 targetUserId, const EntityIdToLastModifiedMap& userIdToLastModifiedPairs,
                                     const EntityIdToLastModifiedMap& roomIdToLastModifiedPairs,
                                     const UserToRoomRelationSet& userToRoomRelations)
    : m_isNull(false)
    , m_targetUserId(targetUserId)
    , m_userIdToLastModifiedPairs(userIdToLastModifiedPairs)
    , m_roomIdToLastModifiedPairs(roomIdToLastModifiedPairs)
    , m_userToRoomRelations(userToRoomRelations)
{
}

QByteArray UsersToRoomsChart::checksum() const
{
    ByteArrayWriter writer;
    writer.writeInt8(m_isNull ? 1 : 0);
    writer.writeInt64(m_targetUserId);
    // The map iterates by ascending key, so the order in which the pairs were inserted does not
    // affect the bytes. Each pair takes 16 bytes.
    for (auto it = m_userIdToLastModifiedPairs.cbegin(); it != m_userIdToLastModifiedPairs.cend(); ++it) {
        writer.writeInt64(it.key());
        writer.writeInt64(it.value());
    }
    for (auto it = m_roomIdToLastModifiedPairs.cbegin(); it != m_roomIdToLastModifiedPairs.cend(); ++it) {
        writer.writeInt64(it.key());
        writer.writeInt64(it.value());
    }
    for (const UserToRoomRelation& relation : m_userToRoomRelations) {
        writer.writeInt64(relation.userId());
        writer.writeInt64(relation.roomId());
        // The properties enter in their serialized form, so a change to that format changes the
        // checksum even when the memberships stay the same.
        writer.writeByteArray(relation.properties().toByteArray());
    }
    return QCryptographicHash::hash(writer.data(), QCryptographicHash::Sha1);
}

QString UsersToRoomsChart::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_targetUserId"), QString::number(m_targetUserId));
    // The collections are shown by size only, so charts with different content can give the same
    // text.
    helper.append(QStringLiteral("m_userIdToLastModifiedPairs.size()"),
                  QString::number(m_userIdToLastModifiedPairs.size()));
    helper.append(QStringLiteral("m_roomIdToLastModifiedPairs.size()"),
                  QString::number(m_roomIdToLastModifiedPairs.size()));
    helper.append(QStringLiteral("m_userToRoomRelations.size()"), QString::number(m_userToRoomRelations.size()));
    return helper.toString();
}

bool UsersToRoomsChart::operator==(const UsersToRoomsChart& other) const
{
    return m_isNull == other.m_isNull && m_targetUserId == other.m_targetUserId
        && m_userIdToLastModifiedPairs == other.m_userIdToLastModifiedPairs
        && m_roomIdToLastModifiedPairs == other.m_roomIdToLastModifiedPairs
        && m_userToRoomRelations == other.m_userToRoomRelations;
}
