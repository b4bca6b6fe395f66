/*
 * Builds, prints and compares the value that ties one user to one room.
 */
#include "UserToRoomRelation.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// The ids are taken unchecked, so even the pair (0, 0) gives a relation whose isNull() is false.
UserToRoomRelation::UserToRoomRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties& properties)
    : m_isNull(false)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_properties(properties)
{
}

QString UserToRoomRelation::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    helper.append(QStringLiteral("m_roomId"), QString::number(m_roomId));
    helper.append(QStringLiteral("m_properties.toString()"), m_properties.toString());
    return helper.toString();
}

// Properties count too: two relations for user 7 and room 3 differ when just one is pinned,
// although their primary keys are equal.
bool UserToRoomRelation::operator==(const UserToRoomRelation& other) const
{
    return m_isNull == other.m_isNull && m_userId == other.m_userId && m_roomId == other.m_roomId
        && m_properties == other.m_properties;
}
