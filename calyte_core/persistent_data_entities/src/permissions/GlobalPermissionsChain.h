#pragma once

#include "GlobalPermissions.h"

#include <QList>

// Levels of global permissions, base first; none of them restricting.
class GlobalPermissionsChain
{
public:
    void append(const GlobalPermissions& level);
    // Each right resolved on its own over all levels.
    GlobalPermissions derivative() const;

private:
    QList<GlobalPermissions> m_levels;
};
