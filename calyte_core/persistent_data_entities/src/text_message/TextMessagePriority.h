/*
 * Gives each priority level a fixed number and wraps it in a class for comparing, hashing and
 * naming. A lower number is more urgent, and operator< compares the numbers, so sorting in
 * ascending order puts Blocker before Trivial.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define TEXT_MESSAGE_PRIORITY_VALUES(X) \
    X(Blocker, 0)                       \
    X(Critical, 1)                      \
    X(High, 2)                          \
    X(Normal, 3)                        \
    X(Low, 4)                           \
    X(Trivial, 5)

// The priority of a text message, also used by issues.
class TextMessagePriority
{
public:
    enum Value : qint8 { TEXT_MESSAGE_PRIORITY_VALUES(ENUMERATION_VALUE) };

    // Without an argument the priority is Normal, 3, and not the zero value, which is Blocker.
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

// Hashes the number alone, as operator== compares it alone, so equal priorities get equal hashes
// for the same seed.
inline size_t qHash(const TextMessagePriority& value, size_t seed = 0)
{
    return ::qHash(static_cast<int>(value.value()), seed);
}
