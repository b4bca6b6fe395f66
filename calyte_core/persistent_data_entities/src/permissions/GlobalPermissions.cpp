#include "GlobalPermissions.h"

#include "ArgList.h"
#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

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
    ArgMap map;
#define WRITE_FIELD(key, field, Field) map.insertInt8(key, static_cast<qint8>(m_##field.value()));
    GLOBAL_PERMISSIONS_FIELDS(WRITE_FIELD)
#undef WRITE_FIELD
    return map.toByteArray();
}

bool GlobalPermissions::tryFromOldByteArrayFormat(const QByteArray& data, GlobalPermissions* out)
{
    ArgList list;
    if (!ArgList::fromByteArray(data, &list))
        return false;
    bool canCreatePrivateRoom = false;
    bool canCreatePublicRoom = false;
    if (!list.getBool(0, &canCreatePrivateRoom) || !list.getBool(1, &canCreatePublicRoom))
        return false;
    // The older form knew only the two room rights; the others were not restricted then.
    GlobalPermissions result = allGranted();
    result.m_canCreatePrivateRoom = canCreatePrivateRoom ? PermissionState::Granted : PermissionState::Denied;
    result.m_canCreatePublicRoom = canCreatePublicRoom ? PermissionState::Granted : PermissionState::Denied;
    *out = result;
    return true;
}

bool GlobalPermissions::fromByteArray(const QByteArray& data, GlobalPermissions* out)
{
    if (tryFromOldByteArrayFormat(data, out))
        return true;
    ArgMap map;
    if (!ArgMap::fromByteArray(data, &map)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    GlobalPermissions result;
#define READ_FIELD(key, field, Field) \
    result.m_##field = PermissionState::fromInt(map.getInt8(key, qint8(PermissionState::Inherited)));
    GLOBAL_PERMISSIONS_FIELDS(READ_FIELD)
#undef READ_FIELD
    *out = result;
    return true;
}

GlobalPermissions GlobalPermissions::fromByteArray(const QByteArray& data)
{
    GlobalPermissions result;
    fromByteArray(data, &result);
    return result;
}

GlobalPermissions GlobalPermissions::filledWith(const PermissionState& state)
{
    GlobalPermissions result;
#define FILL_FIELD(key, field, Field) result.m_##field = state;
    GLOBAL_PERMISSIONS_FIELDS(FILL_FIELD)
#undef FILL_FIELD
    return result;
}

const GlobalPermissions& GlobalPermissions::allGranted()
{
    static const GlobalPermissions permissions = filledWith(PermissionState::Granted);
    return permissions;
}

const GlobalPermissions& GlobalPermissions::allDenied()
{
    static const GlobalPermissions permissions = filledWith(PermissionState::Denied);
    return permissions;
}

QString GlobalPermissions::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
#define PRINT_FIELD(key, field, Field) helper.append(QStringLiteral("m_" #field ".name()"), m_##field.name());
    GLOBAL_PERMISSIONS_FIELDS(PRINT_FIELD)
#undef PRINT_FIELD
    return helper.toString();
}

bool GlobalPermissions::operator==(const GlobalPermissions& other) const
{
#define COMPARE_FIELD(key, field, Field) \
    if (m_##field != other.m_##field)    \
        return false;
    GLOBAL_PERMISSIONS_FIELDS(COMPARE_FIELD)
#undef COMPARE_FIELD
    return true;
}
