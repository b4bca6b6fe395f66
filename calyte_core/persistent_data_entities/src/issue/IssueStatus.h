#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// The progress of an issue message on its task board.
class IssueStatus
{
public:
    enum Value : qint8 {
        Backlog = 1,
        ToDo = 2,
        InProgress = 3,
        ToVerify = 4,
        Done = 5,
        Declined = 7,
    };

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
    bool operator<(const IssueStatus& other) const { return m_value < other.m_value; }

private:
    Value m_value;
};

inline size_t qHash(const IssueStatus& issueStatus, size_t seed = 0)
{
    return ::qHash(static_cast<int>(issueStatus.value()), seed);
}
