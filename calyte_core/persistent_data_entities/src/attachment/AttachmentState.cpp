/*
 * Turns stored or received numbers into attachment states and states into text, both through one
 * table built from the header's value list.
 */
#include "AttachmentState.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = AttachmentState::Value;
constexpr auto kTable = makeEnumerationTable<Value>({ATTACHMENT_STATE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

AttachmentState AttachmentState::fromInt(int value)
{
    // Checked before the cast: 6 lies in a gap and gives Initial.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    return Initial;
}

QString AttachmentState::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
