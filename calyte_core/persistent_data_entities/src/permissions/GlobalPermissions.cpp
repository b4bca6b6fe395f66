/*
 * Builds, stores, reads back, compares and prints the server-wide rights. Nearly all of this is
 * handed to PermissionRecordFields, which walks the list from fields(), so an entry added to the
 * header's field list is stored, compared and printed without a change here. The constructor, by
 * contrast, names each right and has to be extended by hand. Reading tries the older two-Bool
 * layout first and the keyed map second.
 */
#include "GlobalPermissions.h"

#include "ArgList.h"
#include "ArgMap.h"
#include "PermissionRecordFields.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

// The seven parameters share one type and follow the order of the field list, so two swapped
// arguments compile without complaint.
GlobalPermissions::GlobalPermissions(const PermissionState& canCreatePrivateRoom,
                                     const PermissionState& canCreatePublicRoom,
                                     const PermissionState& canSeeOtherUsersPropertiesPersonalDetails,
                                     const PermissionState& canChangePassword,
                                     const PermissionState& uiCanSeeTaskBoard,
                                     const PermissionState& uiCanSeeMeetingBoard,
                                     const PermissionState& canRenewWebApiAccessToken)
    : m_canCreatePrivateRoom(canCreatePrivateRoom)
    , m_canCreatePublicRoom(canCreatePublicRoom)
    , m_canSeeOtherUsersPropertiesPersonalDetails(canSeeOtherUsersPropertiesPersonalDetails)
    , m_canChangePassword(canChangePassword)
    , m_uiCanSeeTaskBoard(uiCanSeeTaskBoard)
    , m_uiCanSeeMeetingBoard(uiCanSeeMeetingBoard)
    , m_canRenewWebApiAccessToken(canRenewWebApiAccessToken)
{
}

QByteArray GlobalPermissions::toByteArray() const
{
    return PermissionRecordFields<GlobalPermissions>::toByteArray(*this);
}

bool GlobalPermissions::tryFromOldByteArrayFormat(const QByteArray& data, GlobalPermissions* out)
{
    ArgList list;
    if (!ArgList::fromByteArray(data, &list))
        return false;
    bool canCreatePrivateRoom = false;
    bool canCreatePublicRoom = false;
    // Both items are read before out is written, so after a miss fromByteArray can go on to the
    // map form with the caller's record unchanged.
    if (!list.getBool(0, &canCreatePrivateRoom) || !list.getBool(1, &canCreatePublicRoom))
        return false;
    // The older form knew only the two room rights; the others were not restricted then.
    GlobalPermissions result = allGranted();
    // Bools true and false give canCreatePrivateRoom Granted, canCreatePublicRoom Denied and the
    // other five rights Granted.
    result.m_canCreatePrivateRoom = canCreatePrivateRoom ? PermissionState::Granted : PermissionState::Denied;
    result.m_canCreatePublicRoom = canCreatePublicRoom ? PermissionState::Granted : PermissionState::Denied;
    *out = result;
    return true;
}

bool GlobalPermissions::fromByteArray(const QByteArray& data, GlobalPermissions* out)
{
    // A miss is not an error yet, as the data may still be in the map form; the critical line
    // below comes only when that fails too.
    if (tryFromOldByteArrayFormat(data, out))
        return true;
    ArgMap map;
    if (!ArgMap::fromByteArray(data, &map)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    *out = PermissionRecordFields<GlobalPermissions>::fromArgMap(map);
    return true;
}

GlobalPermissions GlobalPermissions::fromByteArray(const QByteArray& data)
{
    GlobalPermissions result;
    fromByteArray(data, &result);
    return result;
}

const GlobalPermissions& GlobalPermissions::allGranted()
{
    // Built once, on the first call, and shared by reference afterwards; tryFromOldByteArrayFormat
    // therefore changes a copy.
    static const GlobalPermissions permissions =
        PermissionRecordFields<GlobalPermissions>::filledWith(PermissionState::Granted);
    return permissions;
}

const GlobalPermissions& GlobalPermissions::allDenied()
{
    static const GlobalPermissions permissions =
        PermissionRecordFields<GlobalPermissions>::filledWith(PermissionState::Denied);
    return permissions;
}

QString GlobalPermissions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    PermissionRecordFields<GlobalPermissions>::appendNames(&helper, *this);
    return helper.toString();
}

bool GlobalPermissions::operator==(const GlobalPermissions& other) const
{
    return PermissionRecordFields<GlobalPermissions>::equal(*this, other);
}

const QList<PermissionRecordField<GlobalPermissions>>& GlobalPermissions::fields()
{
    using Self = GlobalPermissions;
    // Each entry holds a pointer to a private member, which is why the list is built inside the
    // class's own scope.
    static const QList<PermissionRecordField<Self>> fields{GLOBAL_PERMISSIONS_FIELDS(PERMISSION_RECORD_FIELD)};
    return fields;
}
