#pragma once

#include "RoomPermissions.h"

#include <QByteArray>
#include <QString>

// What a room carries beyond its core fields: its own level of room permissions and the rules
// of joining and leaving.
class RoomProperties
{
public:
    RoomProperties() = default;

    const RoomPermissions& specificRoomPermissions() const { return m_specificRoomPermissions; }
    bool autoAddNewUsersToThisRoom() const { return m_autoAddNewUsersToThisRoom; }
    bool canUserSelfAddToThisRoom() const { return m_canUserSelfAddToThisRoom; }
    bool canUserSelfRemoveFromThisRoom() const { return m_canUserSelfRemoveFromThisRoom; }

    void setSpecificRoomPermissions(const RoomPermissions& permissions) { m_specificRoomPermissions = permissions; }
    void setAutoAddNewUsersToThisRoom(bool value) { m_autoAddNewUsersToThisRoom = value; }
    void setCanUserSelfAddToThisRoom(bool value) { m_canUserSelfAddToThisRoom = value; }
    void setCanUserSelfRemoveFromThisRoom(bool value) { m_canUserSelfRemoveFromThisRoom = value; }

    // A field map of all four keys.
    QByteArray toByteArray() const;
    // An unreadable blob gives the defaults; a missing or mistyped key gives that field's default.
    static RoomProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    bool operator==(const RoomProperties& other) const;
    bool operator!=(const RoomProperties& other) const { return !(*this == other); }

private:
    RoomPermissions m_specificRoomPermissions;
    bool m_autoAddNewUsersToThisRoom = false;
    bool m_canUserSelfAddToThisRoom = false;
    bool m_canUserSelfRemoveFromThisRoom = true;
};
