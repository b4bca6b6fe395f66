/*
 * Maps between status numbers, names and values through one constant table.
 */
#include "PresenceStatus.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = PresenceStatus::Value;
// Built from the same macro as the enum, so a status added there reaches fromInt(), all() and
// name() together.
constexpr auto kTable = makeEnumerationTable<Value>({PRESENCE_STATUS_VALUES(ENUMERATION_ENTRY)});

}  // namespace

PresenceStatus PresenceStatus::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // Only the log line depends on this check; an unknown number such as 4 gives Undefined either
    // way.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const FlatSet<PresenceStatus>& PresenceStatus::all()
{
    // Built on the first call and then shared, so the returned reference stays valid between
    // calls.
    static const FlatSet<PresenceStatus> values = kTable.toFlatSet<PresenceStatus>();
    return values;
}

QString PresenceStatus::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unhandled case:" << value();
    return kTable.nameOrNumber(m_value);
}
