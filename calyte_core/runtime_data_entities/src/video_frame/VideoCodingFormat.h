#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define VIDEO_CODING_FORMAT_VALUES(X) \
    X(Undefined, 0)                   \
    X(H264, 1)                        \
    X(H265, 2)                        \
    X(VP9, 3)                         \
    X(AV1, 4)

// The codec of an encoded video frame; the server forwards frames without decoding them.
class VideoCodingFormat
{
public:
    enum Value : qint8 { VIDEO_CODING_FORMAT_VALUES(ENUMERATION_VALUE) };

    VideoCodingFormat(Value value = Undefined)
        : m_value(value)
    {
    }

    // A number outside 0 to 4 is logged and gives Undefined.
    static VideoCodingFormat fromInt(int value);
    static const FlatSet<VideoCodingFormat>& all();

    int value() const { return m_value; }
    QString name() const;

    bool operator==(const VideoCodingFormat& other) const { return m_value == other.m_value; }
    bool operator!=(const VideoCodingFormat& other) const { return m_value != other.m_value; }
    bool operator<(const VideoCodingFormat& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const VideoCodingFormat& format, size_t seed = 0)
{
    return ::qHash(format.value(), seed);
}
