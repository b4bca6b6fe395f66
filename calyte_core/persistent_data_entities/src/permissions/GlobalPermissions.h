#pragma once

#include "PermissionState.h"

#include <QByteArray>
#include <QList>
#include <QString>

template <typename Record>
struct PermissionRecordField;
template <typename Record>
class PermissionRecordFields;

// The server-wide rights, one entry per field: X(key in the stored form, accessor, Accessor).
// Keys are stored and must not change.
#define GLOBAL_PERMISSIONS_FIELDS(X)                                                           \
    X(1, canCreatePrivateRoom, CanCreatePrivateRoom)                                           \
    X(2, canCreatePublicRoom, CanCreatePublicRoom)                                             \
    X(3, canSeeOtherUsersPropertiesPersonalDetails, CanSeeOtherUsersPropertiesPersonalDetails) \
    X(4, canChangePassword, CanChangePassword)                                                 \
    X(5, uiCanSeeTaskBoard, UiCanSeeTaskBoard)                                                 \
    X(6, uiCanSeeMeetingBoard, UiCanSeeMeetingBoard)                                           \
    X(7, canRenewWebApiAccessToken, CanRenewWebApiAccessToken)

// The seven server-wide rights of a user: the server's basic value or a user's personal one.
class GlobalPermissions
{
public:
    // Every right Inherited.
    GlobalPermissions() = default;
    GlobalPermissions(const PermissionState& canCreatePrivateRoom,
                      const PermissionState& canCreatePublicRoom,
                      const PermissionState& canSeeOtherUsersPropertiesPersonalDetails,
                      const PermissionState& canChangePassword,
                      const PermissionState& uiCanSeeTaskBoard,
                      const PermissionState& uiCanSeeMeetingBoard,
                      const PermissionState& canRenewWebApiAccessToken);

#define GLOBAL_PERMISSIONS_ACCESSORS(key, field, Field)                    \
    PermissionState field() const { return m_##field; }                    \
    void set##Field(const PermissionState& state) { m_##field = state; }
    GLOBAL_PERMISSIONS_FIELDS(GLOBAL_PERMISSIONS_ACCESSORS)
#undef GLOBAL_PERMISSIONS_ACCESSORS

    // Always all seven keys: 70 bytes.
    QByteArray toByteArray() const;
    // Reads the older two-Bool form or the map form; false, with out untouched, when the data
    // is neither. Callers start out from the record's defaults, so a failed read grants nothing.
    static bool fromByteArray(const QByteArray& data, GlobalPermissions* out);
    // Every right Inherited when the data cannot be read.
    static GlobalPermissions fromByteArray(const QByteArray& data);
    // The older form only: an ArgList whose items 0 and 1 are Bools.
    static bool tryFromOldByteArrayFormat(const QByteArray& data, GlobalPermissions* out);

    static const GlobalPermissions& allGranted();
    static const GlobalPermissions& allDenied();

    QString toString() const;

    bool operator==(const GlobalPermissions& other) const;
    bool operator!=(const GlobalPermissions& other) const { return !(*this == other); }

private:
    friend class PermissionRecordFields<GlobalPermissions>;
    static const QList<PermissionRecordField<GlobalPermissions>>& fields();

#define GLOBAL_PERMISSIONS_MEMBER(key, field, Field) PermissionState m_##field = PermissionState::Inherited;
    GLOBAL_PERMISSIONS_FIELDS(GLOBAL_PERMISSIONS_MEMBER)
#undef GLOBAL_PERMISSIONS_MEMBER
};
