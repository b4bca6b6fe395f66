/*
 * Converts between stored numbers and room types through one constexpr table made from
 * ROOM_TYPE_VALUES, so a value added there reaches the checks, the names and the full set
 * together.
 */
#include "RoomType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = RoomType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({ROOM_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

RoomType RoomType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    // A number outside the table, such as 2, becomes Private.
    return Private;
}

const FlatSet<RoomType>& RoomType::all()
{
    static const FlatSet<RoomType> values = kTable.toFlatSet<RoomType>();
    return values;
}

QString RoomType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
