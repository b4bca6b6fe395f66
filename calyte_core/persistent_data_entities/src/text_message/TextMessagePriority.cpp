/*
 * Maps numbers to priorities and priorities to names, with a table generated from the enum's own
 * value list.
 */
#include "TextMessagePriority.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = TextMessagePriority::Value;
constexpr auto kTable = makeEnumerationTable<Value>({TEXT_MESSAGE_PRIORITY_VALUES(ENUMERATION_ENTRY)});

}  // namespace

TextMessagePriority TextMessagePriority::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    // Normal is 3, so an unknown number such as 9 does not turn into the most urgent value,
    // Blocker, which is 0.
    return Normal;
}

const FlatSet<TextMessagePriority>& TextMessagePriority::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const FlatSet<TextMessagePriority> values = kTable.toFlatSet<TextMessagePriority>();
    return values;
}

QString TextMessagePriority::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
