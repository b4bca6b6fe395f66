/*
 * Converts message types from numbers and to names through one compile-time table, built from the
 * value list in the header, so a value added there reaches the conversions and all().
 */
#include "TextMessageType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = TextMessageType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({TEXT_MESSAGE_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

TextMessageType TextMessageType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // The check can only hold back the log line; an unlisted number such as 1 gives Regular either
    // way.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return Regular;
}

const FlatSet<TextMessageType>& TextMessageType::all()
{
    static const FlatSet<TextMessageType> values = kTable.toFlatSet<TextMessageType>();
    return values;
}

QString TextMessageType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
