/*
 * Resolves room permissions right by right: the field macro gives each right its own
 * PermissionStateChain, feeds it that right's state from the levels in append order, and stores
 * the derived state in the result.
 */
#include "RoomPermissionsChain.h"

#include "PermissionStateChain.h"

void RoomPermissionsChain::append(const RoomPermissions& level, bool isRestricting)
{
    // Both lists must grow together, because derivative() pairs them by index.
    m_levels.append(level);
    m_restrictingFlags.append(isRestricting);
}

RoomPermissions RoomPermissionsChain::derivative() const
{
    RoomPermissions result;
#define RESOLVE_FIELD(key, field, Field)                          \
    {                                                           \
        PermissionStateChain chain;                             \
        for (qsizetype i = 0; i < m_levels.size(); ++i)         \
            chain.append(m_levels.at(i).field(), m_restrictingFlags.at(i)); \
        result.set##Field(chain.derivativeState());              \
    }
    ROOM_PERMISSIONS_FIELDS(RESOLVE_FIELD)
#undef RESOLVE_FIELD
    return result;
}
