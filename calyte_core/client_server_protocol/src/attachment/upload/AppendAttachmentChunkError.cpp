/*
 * Converts chunk outcomes between numbers, values and names through one compile-time table built
 * from the header's value list, so a value added there reaches all three functions.
 */
#include "AppendAttachmentChunkError.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = AppendAttachmentChunkError::Value;
constexpr auto kTable = makeEnumerationTable<Value>({APPEND_ATTACHMENT_CHUNK_ERROR_VALUES(ENUMERATION_ENTRY)});

}  // namespace

AppendAttachmentChunkError AppendAttachmentChunkError::fromInt(int value)
{
    // Checked before the cast: 5 gives FileWriteError, while 7 falls through to UnknownError.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return UnknownError;
}

const FlatSet<AppendAttachmentChunkError>& AppendAttachmentChunkError::all()
{
    // Built on the first call and then shared, so the returned reference stays valid.
    static const FlatSet<AppendAttachmentChunkError> values = kTable.toFlatSet<AppendAttachmentChunkError>();
    return values;
}

QString AppendAttachmentChunkError::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
