#pragma once

#include "FlatSet.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMessagePriority.h"

#include <QtGlobal>

class TextMessageProperties;

// Selects the issues of a task board view. An empty set puts no restriction on its field; the
// assignees follow their own rule (see matches()). Charts are cached by filter, hence the hash.
class IssueFilter
{
public:
    IssueFilter() = default;
    IssueFilter(const FlatSet<qint64>& authorUserIds, const FlatSet<qint64>& roomIds,
                const FlatSet<qint64>& assigneeUserIds, const FlatSet<IssueType>& issueTypes,
                const FlatSet<IssueStatus>& issueStatuses, const FlatSet<TextMessagePriority>& priorities,
                bool includeUnassignedIssues);

    const FlatSet<qint64>& authorUserIds() const { return m_authorUserIds; }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }
    const FlatSet<qint64>& assigneeUserIds() const { return m_assigneeUserIds; }
    const FlatSet<IssueType>& issueTypes() const { return m_issueTypes; }
    const FlatSet<IssueStatus>& issueStatuses() const { return m_issueStatuses; }
    const FlatSet<TextMessagePriority>& priorities() const { return m_priorities; }
    bool includeUnassignedIssues() const { return m_includeUnassignedIssues; }

    // With the flag set, an issue without assignees passes; otherwise, or when it has
    // assignees, it passes when one of them is in the assignee set. With the flag clear and
    // an empty assignee set the assignees are not tested.
    bool matches(qint64 authorUserId, qint64 roomId, const TextMessageProperties& properties) const;

    bool operator==(const IssueFilter& other) const;
    bool operator!=(const IssueFilter& other) const { return !(*this == other); }

    size_t hashCode(size_t seed) const;

private:
    bool assigneesMatch(const FlatSet<qint64>& issueAssignees) const;

    FlatSet<qint64> m_authorUserIds;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_assigneeUserIds;
    FlatSet<IssueType> m_issueTypes;
    FlatSet<IssueStatus> m_issueStatuses;
    FlatSet<TextMessagePriority> m_priorities;
    bool m_includeUnassignedIssues = false;
};

inline size_t qHash(const IssueFilter& filter, size_t seed = 0)
{
    return filter.hashCode(seed);
}
