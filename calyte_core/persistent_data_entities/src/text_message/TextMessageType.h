#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// What a text message is: a chat message, an issue on the task board or a meeting.
class TextMessageType
{
public:
    enum Value : qint16 {
        Regular = 0,
        Issue = 256,
        Meeting = 512,
    };

    TextMessageType(Value value = Regular)
        : m_value(value)
    {
    }

    static TextMessageType fromInt(int value);
    static const FlatSet<TextMessageType>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const TextMessageType& other) const { return m_value == other.m_value; }
    bool operator!=(const TextMessageType& other) const { return m_value != other.m_value; }
    bool operator<(const TextMessageType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const TextMessageType& value, size_t seed = 0)
{
    return ::qHash(static_cast<int>(value.value()), seed);
}
