/*
 * Stores a room's own permissions and its joining and leaving rules as a keyed field map, and
 * reads them back with a default for whatever is absent. The enum keys link the two directions, so
 * both must use the same key and value type for a field. The permissions travel as a nested blob
 * in the format of RoomPermissions.
 */
#include "RoomProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

namespace {

// Keys of the stored form; they must not change.
enum Key : qint16 {
    // New fields need unused numbers, because a reused one would give old blobs a new meaning.
    SpecificRoomPermissionsKey = 1,
    AutoAddNewUsersToThisRoomKey = 2,
    CanUserSelfAddToThisRoomKey = 3,
    CanUserSelfRemoveFromThisRoomKey = 4,
};

}  // namespace

QByteArray RoomProperties::toByteArray() const
{
    ArgMap map;
    map.insertByteArray(SpecificRoomPermissionsKey, m_specificRoomPermissions.toByteArray());
    map.insertBool(AutoAddNewUsersToThisRoomKey, m_autoAddNewUsersToThisRoom);
    map.insertBool(CanUserSelfAddToThisRoomKey, m_canUserSelfAddToThisRoom);
    map.insertBool(CanUserSelfRemoveFromThisRoomKey, m_canUserSelfRemoveFromThisRoom);
    return map.toByteArray();
}

RoomProperties RoomProperties::fromByteArray(const QByteArray& bytes)
{
    RoomProperties result;
    ArgMap map;
    // Returning here keeps the member initializers, so a room with an unreadable blob still lets
    // users leave.
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    result.m_specificRoomPermissions =
        RoomPermissions::fromByteArray(map.getByteArray(SpecificRoomPermissionsKey, QByteArray()));
    result.m_autoAddNewUsersToThisRoom = map.getBool(AutoAddNewUsersToThisRoomKey, false);
    result.m_canUserSelfAddToThisRoom = map.getBool(CanUserSelfAddToThisRoomKey, false);
    // Unlike the other two flags, this one falls back to true, matching its initializer in the
    // header. A map holding just key 2 as true gives automatic adding on, self-adding off and
    // self-removal on.
    result.m_canUserSelfRemoveFromThisRoom = map.getBool(CanUserSelfRemoveFromThisRoomKey, true);
    return result;
}

QString RoomProperties::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_specificRoomPermissions.toString()"), m_specificRoomPermissions.toString());
    helper.append(QStringLiteral("m_autoAddNewUsersToThisRoom"), m_autoAddNewUsersToThisRoom);
    helper.append(QStringLiteral("m_canUserSelfAddToThisRoom"), m_canUserSelfAddToThisRoom);
    helper.append(QStringLiteral("m_canUserSelfRemoveFromThisRoom"), m_canUserSelfRemoveFromThisRoom);
    return helper.toString();
}

bool RoomProperties::operator==(const RoomProperties& other) const
{
    // A field left out here would let a change to it pass as no change in any comparison of two
    // records.
    return m_specificRoomPermissions == other.m_specificRoomPermissions
        && m_autoAddNewUsersToThisRoom == other.m_autoAddNewUsersToThisRoom
        && m_canUserSelfAddToThisRoom == other.m_canUserSelfAddToThisRoom
        && m_canUserSelfRemoveFromThisRoom == other.m_canUserSelfRemoveFromThisRoom;
}
