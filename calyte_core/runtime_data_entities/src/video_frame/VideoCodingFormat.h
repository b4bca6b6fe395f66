#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The codec of an encoded video frame; the server forwards frames without decoding them.
class VideoCodingFormat
{
public:
    enum Value : qint8 {
        Undefined = 0,
        H264 = 1,
        H265 = 2,
        VP9 = 3,
        AV1 = 4,
    };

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
