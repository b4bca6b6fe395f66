/*
 * Turns numbers into client types and types into text, and offers the set of known types, with one
 * table behind them.
 */
#include "ClientType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = ClientType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({CLIENT_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

ClientType ClientType::fromInt(int value)
{
    // 0 is in the table, so it gives Unknown without a log line, unlike 7.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    return Unknown;
}

const FlatSet<ClientType>& ClientType::all()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const FlatSet<ClientType> values = kTable.toFlatSet<ClientType>();
    return values;
}

QString ClientType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
