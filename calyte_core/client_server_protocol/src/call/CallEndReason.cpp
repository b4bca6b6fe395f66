/*
 * Maps call end reasons to and from their numbers and names with a table generated from the
 * header's value list.
 */
#include "CallEndReason.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

using Value = CallEndReason::Value;
constexpr auto kTable = makeEnumerationTable<Value>({CALL_END_REASON_VALUES(ENUMERATION_ENTRY)});

}  // namespace

CallEndReason CallEndReason::fromInt(int value)
{
    // Tests membership, not a range, because the numbers have a gap: 3 gives
    // DialingDeclinedByCallee, but 2 ends as Unknown.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    // The same result as for a valid 0.
    return Unknown;
}

const FlatSet<CallEndReason>& CallEndReason::all()
{
    static const FlatSet<CallEndReason> values = kTable.toFlatSet<CallEndReason>();
    return values;
}

QString CallEndReason::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}

}  // namespace client_server_protocol
