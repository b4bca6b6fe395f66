/*
 * Turns stored numbers into server property types and types into names, through one constexpr
 * table built from SERVER_PROPERTY_TYPE_VALUES, so a type added to that macro is picked up here
 * without further edits.
 */
#include "ServerPropertyType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = ServerPropertyType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({SERVER_PROPERTY_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

ServerPropertyType ServerPropertyType::fromInt(int value)
{
    // The check comes before the cast, which would narrow 257 to 1.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return Undefined;
}

const FlatSet<ServerPropertyType>& ServerPropertyType::all()
{
    static const FlatSet<ServerPropertyType> values = kTable.toFlatSet<ServerPropertyType>();
    return values;
}

QString ServerPropertyType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
