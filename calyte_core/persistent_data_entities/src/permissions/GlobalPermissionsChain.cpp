/*
 * Resolves each global right over the stacked levels with a PermissionStateChain of its own.
 */
#include "GlobalPermissionsChain.h"

#include "PermissionStateChain.h"

void GlobalPermissionsChain::append(const GlobalPermissions& level)
{
    m_levels.append(level);
}

GlobalPermissions GlobalPermissionsChain::derivative() const
{
    GlobalPermissions result;
// Levels of Denied, Inherited and Granted resolve to Granted. With no levels, or with Inherited at
// each of them, the right stays Inherited.
#define RESOLVE_FIELD(key, field, Field)                         \
    {                                                          \
        PermissionStateChain chain;                            \
        for (const GlobalPermissions& level : m_levels)        \
            chain.append(level.field(), false);                 \
        result.set##Field(chain.derivativeState());             \
    }
    GLOBAL_PERMISSIONS_FIELDS(RESOLVE_FIELD)
#undef RESOLVE_FIELD
    return result;
}
