/*
 * Converts between codec numbers and names through one table generated from the value list in the
 * header.
 */
#include "VideoCodingFormat.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = VideoCodingFormat::Value;
constexpr auto kTable = makeEnumerationTable<Value>({VIDEO_CODING_FORMAT_VALUES(ENUMERATION_ENTRY)});

}  // namespace

VideoCodingFormat VideoCodingFormat::fromInt(int value)
{
    // Tested on the full int before the cast: narrowed to the 8-bit enumeration first, 257 would
    // pass as 1, H264.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const FlatSet<VideoCodingFormat>& VideoCodingFormat::all()
{
    static const FlatSet<VideoCodingFormat> values = kTable.toFlatSet<VideoCodingFormat>();
    return values;
}

QString VideoCodingFormat::name() const
{
    // An unlisted value is logged, yet still gets a text.
    if (!kTable.contains(m_value))
        qCritical() << "Unhandled case:" << value();
    return kTable.nameOrNumber(m_value);
}
