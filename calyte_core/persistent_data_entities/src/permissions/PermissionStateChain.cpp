/*
 * Keeps the states of one right over ordered levels and resolves them to a single state. On
 * append, a state that validSelectedStates does not list is replaced, and derivativeState later
 * folds the corrected list from the base upward.
 */
#include "PermissionStateChain.h"

void PermissionStateChain::append(const PermissionState& state, bool isRestricting)
{
    // State and flag go in before the check, because validSelectedStates judges the last level;
    // the two lists must stay paired by index.
    m_states.append(state);
    m_restrictingFlags.append(isRestricting);
    // The base has nothing to be checked against.
    if (m_states.size() < 2)
        return;
    const QList<PermissionState> valid = validSelectedStates();
    if (valid.contains(state))
        return;
    // A restricting base of Denied followed by Granted stores the second level as Inherited, so
    // the chain resolves to Denied.
    m_states.last() = valid.contains(PermissionState::Inherited) ? PermissionState::Inherited
                                                                : PermissionState::Denied;
}

QList<PermissionState> PermissionStateChain::validSelectedStates() const
{
    const qsizetype n = m_states.size();
    if (n == 0)
        return {};
    QList<PermissionState> valid = PermissionState::all();
    if (m_restrictingFlags.at(n - 1))
        valid.removeAll(PermissionState::Granted);
    if (n == 1)
        valid.removeAll(PermissionState::Inherited);
    if (n >= 2 && m_restrictingFlags.at(n - 2)) {
        // What the levels before the restricting one resolve to; in a two-level chain that is
        // the restricting base itself.
        PermissionState reference = m_states.at(0);
        // With n = 4, levels 0 and 1 are folded, level 2 is the restricting one and level 3 is
        // being judged. The index is signed, so n = 2 gives the bound -1 and skips the loop.
        for (qsizetype i = 1; i <= n - 3; ++i)
            reference = reference.overriddenBy(m_states.at(i));
        if (reference == PermissionState::Denied)
            valid.removeAll(PermissionState::Granted);
    }
    return valid;
}

PermissionState PermissionStateChain::derivativeState() const
{
    PermissionState result = PermissionState::Inherited;
    for (const PermissionState& state : m_states)
        result = result.overriddenBy(state);
    return result;
}
