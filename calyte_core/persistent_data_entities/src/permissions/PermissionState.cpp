/*
 * Converts permission states to and from their numbers and names through one table made from the
 * header's value list.
 */
#include "PermissionState.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = PermissionState::Value;
constexpr auto kTable = makeEnumerationTable<Value>({PERMISSION_STATE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

QString PermissionState::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return kTable.nameOrNumber(m_value);
}

PermissionState PermissionState::fromInt(int value)
{
    if (kTable.contains(value))
        return PermissionState(static_cast<Value>(value));
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    // Falling back to Inherited means that an unknown number such as 3 neither grants nor refuses:
    // the levels before this one decide.
    return PermissionState(Inherited);
}

const QList<PermissionState>& PermissionState::all()
{
    static const QList<PermissionState> states = kTable.toList<PermissionState>();
    return states;
}
