/*
 * Wraps an issue's progress in a one-byte value that can be compared, ordered and hashed. One
 * macro list feeds both the enum here and the lookup table behind fromInt() and name(), so a
 * status is added in one place. Integers from outside belong in fromInt(), because the constructor
 * stores its Value unchecked.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define ISSUE_STATUS_VALUES(X) \
    X(Backlog, 1)              \
    X(ToDo, 2)                 \
    X(InProgress, 3)           \
    X(ToVerify, 4)             \
    X(Done, 5)                 \
    X(Declined, 7)

// The progress of an issue message on its task board.
class IssueStatus
{
public:
    enum Value : qint8 { ISSUE_STATUS_VALUES(ENUMERATION_VALUE) };

    IssueStatus(Value value = Backlog)
        : m_value(value)
    {
    }

    static IssueStatus fromInt(int value);
    static const FlatSet<IssueStatus>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const IssueStatus& other) const { return m_value == other.m_value; }
    bool operator!=(const IssueStatus& other) const { return m_value != other.m_value; }
    // Orders by number, so Done (5) comes before Declined (7).
    bool operator<(const IssueStatus& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const IssueStatus& issueStatus, size_t seed = 0)
{
    return ::qHash(static_cast<int>(issueStatus.value()), seed);
}
