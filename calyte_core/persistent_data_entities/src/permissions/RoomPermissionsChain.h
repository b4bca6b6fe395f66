#pragma once

#include "RoomPermissions.h"

#include <QList>

// Levels of room permissions, base first, each with its restricting flag.
class RoomPermissionsChain
{
public:
    void append(const RoomPermissions& level, bool isRestricting);
    // Each right resolved on its own over all levels, with the levels' restricting flags.
    RoomPermissions derivative() const;

private:
    QList<RoomPermissions> m_levels;
    QList<bool> m_restrictingFlags;
};
