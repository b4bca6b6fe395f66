#include "VideoCodingFormat.h"

#include <QDebug>

namespace {

struct Entry
{
    VideoCodingFormat::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {VideoCodingFormat::Undefined, "Undefined"},
    {VideoCodingFormat::H264, "H264"},
    {VideoCodingFormat::H265, "H265"},
    {VideoCodingFormat::VP9, "VP9"},
    {VideoCodingFormat::AV1, "AV1"},
};

}  // namespace

VideoCodingFormat VideoCodingFormat::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const FlatSet<VideoCodingFormat>& VideoCodingFormat::all()
{
    static const FlatSet<VideoCodingFormat> values = [] {
        FlatSet<VideoCodingFormat> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString VideoCodingFormat::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unhandled case:" << value();
    return QString::number(value());
}
