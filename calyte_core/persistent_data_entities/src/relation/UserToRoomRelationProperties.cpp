/*
 * Converts a member's room settings to and from a keyed field map, and prints and compares them.
 * Writing and reading share the key constants, so a new field needs a key of its own and a line in
 * toByteArray(), fromByteArray(), toString() and operator==. The personal permissions are nested
 * as a blob in their own format, which RoomPermissions reads and writes.
 */
#include "UserToRoomRelationProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

namespace {

// Keys of the stored form; they must not change.
constexpr qint16 kIsModeratorKey = 1;
// A changed or reused number would make blobs already stored load into the wrong field.
constexpr qint16 kIsArchivedKey = 2;
constexpr qint16 kIsPinnedKey = 3;
constexpr qint16 kIsNotificationsMutedKey = 4;
constexpr qint16 kPersonalRoomPermissionsKey = 5;

}  // namespace

QByteArray UserToRoomRelationProperties::toByteArray() const
{
    ArgMap map;
    map.insertBool(kIsModeratorKey, m_isModerator);
    map.insertBool(kIsArchivedKey, m_isArchived);
    map.insertBool(kIsPinnedKey, m_isPinned);
    map.insertBool(kIsNotificationsMutedKey, m_isNotificationsMuted);
    map.insertByteArray(kPersonalRoomPermissionsKey, m_personalRoomPermissions.toByteArray());
    return map.toByteArray();
}

UserToRoomRelationProperties UserToRoomRelationProperties::fromByteArray(const QByteArray& bytes)
{
    UserToRoomRelationProperties result;
    ArgMap map;
    // The result still holds its member initializers here, so an unreadable blob gives four false
    // flags and default permissions.
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    // The fallbacks repeat the initializers in the header, so a map holding just key 3 as true
    // gives a pinned member with the other flags false.
    result.m_isModerator = map.getBool(kIsModeratorKey, false);
    result.m_isArchived = map.getBool(kIsArchivedKey, false);
    result.m_isPinned = map.getBool(kIsPinnedKey, false);
    result.m_isNotificationsMuted = map.getBool(kIsNotificationsMutedKey, false);
    // A missing key passes an empty array on, leaving it to RoomPermissions to interpret.
    result.m_personalRoomPermissions =
        RoomPermissions::fromByteArray(map.getByteArray(kPersonalRoomPermissionsKey, QByteArray()));
    return result;
}

QString UserToRoomRelationProperties::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isModerator"), m_isModerator);
    helper.append(QStringLiteral("m_isArchived"), m_isArchived);
    helper.append(QStringLiteral("m_isPinned"), m_isPinned);
    helper.append(QStringLiteral("m_isNotificationsMuted"), m_isNotificationsMuted);
    helper.append(QStringLiteral("m_personalRoomPermissions.toString()"), m_personalRoomPermissions.toString());
    return helper.toString();
}

bool UserToRoomRelationProperties::operator==(const UserToRoomRelationProperties& other) const
{
    return m_isModerator == other.m_isModerator && m_isArchived == other.m_isArchived
        && m_isPinned == other.m_isPinned && m_isNotificationsMuted == other.m_isNotificationsMuted
        && m_personalRoomPermissions == other.m_personalRoomPermissions;
}
