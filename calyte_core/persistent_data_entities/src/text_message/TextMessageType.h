#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define TEXT_MESSAGE_TYPE_VALUES(X) \
    X(Regular, 0)                   \
    X(Issue, 256)                   \
    X(Meeting, 512)

// What a text message is: a chat message, an issue on the task board or a meeting.
class TextMessageType
{
public:
    enum Value : qint16 { TEXT_MESSAGE_TYPE_VALUES(ENUMERATION_VALUE) };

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
