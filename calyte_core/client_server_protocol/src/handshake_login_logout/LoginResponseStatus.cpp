/*
 * Converts between status numbers, values and names through one constant table.
 */
#include "LoginResponseStatus.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace client_server_protocol {

namespace {

using Value = LoginResponseStatus::Value;
// Expanded from the same list as the enumeration, so a status added there is known here too.
constexpr auto kTable = makeEnumerationTable<Value>({LOGIN_RESPONSE_STATUS_VALUES(ENUMERATION_ENTRY)});

}  // namespace

LoginResponseStatus LoginResponseStatus::fromInt(int value)
{
    // Checked before the cast: 7 has no entry, so it ends as UnknownError.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return UnknownError;
}

const FlatSet<LoginResponseStatus>& LoginResponseStatus::all()
{
    // Built at the first call and kept, so the returned reference outlives the call.
    static const FlatSet<LoginResponseStatus> values = kTable.toFlatSet<LoginResponseStatus>();
    return values;
}

QString LoginResponseStatus::name() const
{
    // Logs without the check that fromInt() makes first.
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}

}  // namespace client_server_protocol
