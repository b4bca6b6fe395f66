/*
 * Turns stored numbers into local data item types and types into text, both through one table
 * built from the header's value list.
 */
#include "LocalDataItemDataType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = LocalDataItemDataType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({LOCAL_DATA_ITEM_DATA_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

LocalDataItemDataType LocalDataItemDataType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    // The number itself is lost here: 3, for example, comes back as the same Undefined as a stored
    // 0.
    return Undefined;
}

QString LocalDataItemDataType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
