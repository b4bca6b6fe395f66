#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The kind of task an issue message stands for.
class IssueType
{
public:
    enum Value : qint8 {
        Task = 1,
        Subtask = 2,
        Bug = 3,
        Epic = 4,
        Story = 5,
        FeatureRequest = 6,
        MergeRequest = 7,
    };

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

inline size_t qHash(const IssueType& issueType, size_t seed = 0)
{
    return ::qHash(static_cast<int>(issueType.value()), seed);
}
