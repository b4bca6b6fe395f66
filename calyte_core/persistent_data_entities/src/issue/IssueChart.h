#pragma once

#include "FlatSet.h"
#include "IssueStatus.h"

#include <QHash>
#include <QtGlobal>

// A task board view: the ids of the issues that passed a filter, by status, and the rooms,
// authors and assignees that occur among them.
class IssueChart
{
public:
    IssueChart() = default;
    IssueChart(const QHash<IssueStatus, FlatSet<qint64>>& issueStatusToTextMessageIds, const FlatSet<qint64>& roomIds,
               const FlatSet<qint64>& authorUserIds, const FlatSet<qint64>& assigneeUserIds)
        : m_issueStatusToTextMessageIds(issueStatusToTextMessageIds)
        , m_roomIds(roomIds)
        , m_authorUserIds(authorUserIds)
        , m_assigneeUserIds(assigneeUserIds)
    {
    }

    const QHash<IssueStatus, FlatSet<qint64>>& issueStatusToTextMessageIds() const
    {
        return m_issueStatusToTextMessageIds;
    }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }
    const FlatSet<qint64>& authorUserIds() const { return m_authorUserIds; }
    const FlatSet<qint64>& assigneeUserIds() const { return m_assigneeUserIds; }

private:
    QHash<IssueStatus, FlatSet<qint64>> m_issueStatusToTextMessageIds;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_authorUserIds;
    FlatSet<qint64> m_assigneeUserIds;
};
