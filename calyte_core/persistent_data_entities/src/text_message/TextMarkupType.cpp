/*
 * Converts plain numbers to markup types and types to names, through a table built from the same
 * value list as the enum, so a new entry in that list reaches both.
 */
#include "TextMarkupType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = TextMarkupType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({TEXT_MARKUP_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

TextMarkupType TextMarkupType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // Only the log line depends on this test; 0 or 6, outside the list of 1 to 5, gives TextPlain
    // either way.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return TextPlain;
}

const FlatSet<TextMarkupType>& TextMarkupType::all()
{
    static const FlatSet<TextMarkupType> values = kTable.toFlatSet<TextMarkupType>();
    return values;
}

QString TextMarkupType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
