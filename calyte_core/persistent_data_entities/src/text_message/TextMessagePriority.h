#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The priority of a text message, also used by issues.
class TextMessagePriority
{
public:
    enum Value : qint8 {
        Blocker = 0,
        Critical = 1,
        High = 2,
        Normal = 3,
        Low = 4,
        Trivial = 5,
    };

    TextMessagePriority(Value value = Normal)
        : m_value(value)
    {
    }

    static TextMessagePriority fromInt(int value);
    static const FlatSet<TextMessagePriority>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const TextMessagePriority& other) const { return m_value == other.m_value; }
    bool operator!=(const TextMessagePriority& other) const { return m_value != other.m_value; }
    bool operator<(const TextMessagePriority& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const TextMessagePriority& value, size_t seed = 0)
{
    return ::qHash(static_cast<int>(value.value()), seed);
}
