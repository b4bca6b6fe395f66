/*
 * Turns numbers into account statuses and decides which changes of status are permitted. One value
 * table drives the range checks, the names and the full list; the transition matrix is indexed by
 * the same numbers, so a new value needs a row and a column there.
 */
#include "UserStatus.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

// The values 0 to 2 also index the transition matrix below.
using Value = UserStatus::Value;
constexpr auto kTable = makeEnumerationTable<Value>({USER_STATUS_VALUES(ENUMERATION_ENTRY)});

}  // namespace

UserStatus UserStatus::fromInt(int value)
{
    if (kTable.contains(value))
        return UserStatus(static_cast<Value>(value));
    // The log line may be held back; the fallback to Suspended is the same either way.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    return UserStatus(Suspended);
}

const QList<UserStatus>& UserStatus::all()
{
    static const QList<UserStatus> values = kTable.toList<UserStatus>();
    return values;
}

QString UserStatus::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return kTable.nameOrNumber(m_value);
}

bool UserStatus::isTransitionAllowed(Value newValue) const
{
    if (!kTable.contains(newValue)) {
        qCritical() << "Unexpected newValue:" << static_cast<int>(newValue);
        return false;
    }
    // Rows: current status; columns: new status.
    static constexpr bool kAllowed[3][3] = {
        {false, true, true},   // Active
        {true, false, true},   // Suspended
        {false, true, false},  // DeletionInProgress
    };
    // Both values are checked before they index the matrix, since a cast can give a Value a number
    // outside 0 to 2. From DeletionInProgress, [2][0] refuses Active and [2][1] permits Suspended.
    if (!kTable.contains(m_value))
        return false;
    return kAllowed[m_value][newValue];
}
