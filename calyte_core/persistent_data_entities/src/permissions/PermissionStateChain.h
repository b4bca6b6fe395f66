#pragma once

#include "PermissionState.h"

#include <QList>

// One right over ordered levels, base first. A restricting level may narrow what the levels
// before it allow but not grant by itself, and it limits what the level right after it may
// grant. Levels are corrected as they are appended, so the result is always computed over
// states each level may hold.
class PermissionStateChain
{
public:
    void append(const PermissionState& state, bool isRestricting);

    // The states the last level may hold, in the order of PermissionState::all().
    QList<PermissionState> validSelectedStates() const;
    // The state of the last level that does not say Inherited; Inherited when none does.
    PermissionState derivativeState() const;

    // The levels' states as corrected on append.
    const QList<PermissionState>& states() const { return m_states; }

private:
    QList<PermissionState> m_states;
    QList<bool> m_restrictingFlags;
};
