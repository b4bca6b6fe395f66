/*
 * Decides whether an issue belongs in a task board view and lets filters serve as hash keys. The
 * tests in matches() are joined by "and": the first field that fails rejects the issue, while
 * values within one set are alternatives.
 */
#include "IssueFilter.h"

#include "TextMessageProperties.h"

#include <QHashFunctions>

IssueFilter::IssueFilter(const FlatSet<qint64>& authorUserIds, const FlatSet<qint64>& roomIds,
                         const FlatSet<qint64>& assigneeUserIds, const FlatSet<IssueType>& issueTypes,
                         const FlatSet<IssueStatus>& issueStatuses, const FlatSet<TextMessagePriority>& priorities,
                         bool includeUnassignedIssues)
    : m_authorUserIds(authorUserIds)
    , m_roomIds(roomIds)
    , m_assigneeUserIds(assigneeUserIds)
    , m_issueTypes(issueTypes)
    , m_issueStatuses(issueStatuses)
    , m_priorities(priorities)
    , m_includeUnassignedIssues(includeUnassignedIssues)
{
}

bool IssueFilter::assigneesMatch(const FlatSet<qint64>& issueAssignees) const
{
    // With the flag set and assignee set {4}, an issue with no assignees passes here, one with {4,
    // 9} passes in the loop and one with {9} fails.
    if (m_includeUnassignedIssues && issueAssignees.isEmpty())
        return true;
    // The flag must be clear for this shortcut: with the flag set and an empty assignee set, only
    // unassigned issues pass.
    if (!m_includeUnassignedIssues && m_assigneeUserIds.isEmpty())
        return true;
    for (const qint64 assignee : m_assigneeUserIds) {
        if (issueAssignees.contains(assignee))
            return true;
    }
    return false;
}

bool IssueFilter::matches(qint64 authorUserId, qint64 roomId, const TextMessageProperties& properties) const
{
    // An empty set skips its test; without the isEmpty() check a default filter would reject every
    // issue.
    if (!m_authorUserIds.isEmpty() && !m_authorUserIds.contains(authorUserId))
        return false;
    if (!m_roomIds.isEmpty() && !m_roomIds.contains(roomId))
        return false;
    if (!assigneesMatch(properties.issueAssignees()))
        return false;
    if (!m_issueTypes.isEmpty() && !m_issueTypes.contains(properties.issueType()))
        return false;
    if (!m_issueStatuses.isEmpty() && !m_issueStatuses.contains(properties.issueStatus()))
        return false;
    if (!m_priorities.isEmpty() && !m_priorities.contains(properties.priority()))
        return false;
    return true;
}

bool IssueFilter::operator==(const IssueFilter& other) const
{
    return m_authorUserIds == other.m_authorUserIds && m_roomIds == other.m_roomIds
        && m_assigneeUserIds == other.m_assigneeUserIds && m_issueTypes == other.m_issueTypes
        && m_issueStatuses == other.m_issueStatuses && m_priorities == other.m_priorities
        && m_includeUnassignedIssues == other.m_includeUnassignedIssues;
}

size_t IssueFilter::hashCode(size_t seed) const
{
    // Takes in the same seven fields as operator==. Equal filters must hash alike, so a field
    // hashed here must also be compared there.
    return qHashMulti(seed, m_authorUserIds, m_roomIds, m_assigneeUserIds, m_issueTypes, m_issueStatuses,
                      m_priorities, m_includeUnassignedIssues);
}
