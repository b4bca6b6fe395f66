#include "VideoCodingFormat.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<VideoCodingFormat::Value>({
    {VideoCodingFormat::Undefined, "Undefined"},
    {VideoCodingFormat::H264, "H264"},
    {VideoCodingFormat::H265, "H265"},
    {VideoCodingFormat::VP9, "VP9"},
    {VideoCodingFormat::AV1, "AV1"},
});

}  // namespace

VideoCodingFormat VideoCodingFormat::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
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
    if (!kTable.contains(m_value))
        qCritical() << "Unhandled case:" << value();
    return kTable.nameOrNumber(m_value);
}
