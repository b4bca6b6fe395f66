/*
 * Represents the kind of an issue as a small value class usable in ordered sets and as a hash key.
 * The enum and the table used by fromInt() and name() expand from the same list, which keeps
 * numbers and names in step. A default-constructed value is Task, the same one fromInt() falls
 * back to.
 */
#pragma once

#include "EnumerationValues.h"
#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The values with their numbers, X(name, number).
#define ISSUE_TYPE_VALUES(X) \
    X(Task, 1)               \
    X(Subtask, 2)            \
    X(Bug, 3)                \
    X(Epic, 4)               \
    X(Story, 5)              \
    X(FeatureRequest, 6)     \
    X(MergeRequest, 7)

// The kind of task an issue message stands for.
class IssueType
{
public:
    enum Value : qint8 { ISSUE_TYPE_VALUES(ENUMERATION_VALUE) };

    IssueType(Value value = Task)
        : m_value(value)
    {
    }

    static IssueType fromInt(int value);
    static const FlatSet<IssueType>& all();

    Value value() const { return m_value; }
    QString name() const;

    bool operator==(const IssueType& other) const { return m_value == other.m_value; }
    bool operator!=(const IssueType& other) const { return m_value != other.m_value; }
    bool operator<(const IssueType& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

// Built on the same number that operator== compares, so equal types hash alike for a given seed.
inline size_t qHash(const IssueType& issueType, size_t seed = 0)
{
    return ::qHash(static_cast<int>(issueType.value()), seed);
}
