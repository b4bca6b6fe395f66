#pragma once

#include "RoomPermissions.h"

#include <QByteArray>
#include <QString>

// A member's own settings for one room. The flags are independent here; the handlers that change
// them keep archived and pinned apart.
class UserToRoomRelationProperties
{
public:
    UserToRoomRelationProperties() = default;

    bool isModerator() const { return m_isModerator; }
    bool isArchived() const { return m_isArchived; }
    bool isPinned() const { return m_isPinned; }
    bool isNotificationsMuted() const { return m_isNotificationsMuted; }
    const RoomPermissions& personalRoomPermissions() const { return m_personalRoomPermissions; }

    void setModerator(bool value) { m_isModerator = value; }
    void setArchived(bool value) { m_isArchived = value; }
    void setPinned(bool value) { m_isPinned = value; }
    void setNotificationsMuted(bool value) { m_isNotificationsMuted = value; }
    void setPersonalRoomPermissions(const RoomPermissions& permissions) { m_personalRoomPermissions = permissions; }

    // The stored and transmitted blob: a field map that always holds all five keys.
    QByteArray toByteArray() const;
    // Never fails: bytes that are no field map give the defaults, missing or mistyped fields their
    // default values.
    static UserToRoomRelationProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    bool operator==(const UserToRoomRelationProperties& other) const;
    bool operator!=(const UserToRoomRelationProperties& other) const { return !(*this == other); }

private:
    bool m_isModerator = false;
    bool m_isArchived = false;
    bool m_isPinned = false;
    bool m_isNotificationsMuted = false;
    RoomPermissions m_personalRoomPermissions;
};
