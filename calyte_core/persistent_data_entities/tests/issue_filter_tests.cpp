/*
 * Checks which issues an IssueFilter lets through and that equal filters act as one hash key. Two
 * helpers build the message properties and an assignee filter, so that a table row names just what
 * it varies; the row then goes to matches() with an author id and a room id. The last test leaves
 * matching aside: it compares filters that differ in one constructor argument, first with
 * operator== and qHash, then as keys of a QHash.
 */
#include "IssueFilter.h"
#include "TextMessageProperties.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// The defaults are part of the tables below: rows of OtherFields that pass just an empty assignee
// set count on getting a Task in Backlog with Normal priority, so changing a default changes what
// they test.
TextMessageProperties issue(const FlatSet<qint64>& assignees, IssueType type = IssueType::Task,
                            IssueStatus status = IssueStatus::Backlog,
                            TextMessagePriority priority = TextMessagePriority::Normal)
{
    TextMessageProperties p;
    p.setIssueAssignees(assignees);
    p.setIssueType(type);
    p.setIssueStatus(status);
    p.setPriority(priority);
    return p;
}

// The empty sets leave author, room, type, status and priority unrestricted, so the result of
// matches() depends on the assignees and the flag alone.
IssueFilter assigneeFilter(const FlatSet<qint64>& assigneeUserIds, bool includeUnassignedIssues)
{
    return IssueFilter({}, {}, assigneeUserIds, {}, {}, {}, includeUnassignedIssues);
}

}  // namespace

TEST(IssueFilterTest, AssigneeMatrix)
{
    struct Case
    {
        bool includeUnassigned;
        FlatSet<qint64> filterAssignees;
        FlatSet<qint64> issueAssignees;
        bool expected;
    };
    // One shared id is enough when an assignee set is given: {2, 9} accepts an issue of {1, 9}
    // through 9 and rejects {1, 3, 5}, which has neither id.
    const QList<Case> cases = {
        // Flag clear, no assignee set: the assignees are not tested.
        {false, {}, {}, true},
        {false, {}, {7}, true},
        // Flag set, no assignee set: only unassigned issues.
        {true, {}, {}, true},
        {true, {}, {7}, false},
        // Flag set, assignee set {7}: unassigned issues and those of 7.
        {true, {7}, {}, true},
        {true, {7}, {7}, true},
        {true, {7}, {3, 7, 8}, true},
        {true, {7}, {8}, false},
        // Flag clear, assignee set {7}: only those of 7.
        {false, {7}, {}, false},
        {false, {7}, {7, 8}, true},
        {false, {7}, {8}, false},
        {false, {2, 9}, {1, 9}, true},
        {false, {2, 9}, {1, 3, 5}, false},
    };
    for (const Case& c : cases) {
        // The trace gives set sizes and the first assignee of the issue; -1 stands for an issue
        // without assignees, so first() is not called on an empty set.
        SCOPED_TRACE(testing::Message() << "flag " << c.includeUnassigned << ", filter "
                                        << c.filterAssignees.size() << " ids, issue " << c.issueAssignees.size()
                                        << " ids, first " << (c.issueAssignees.isEmpty() ? -1 : c.issueAssignees.first()));
        // Author 1 and room 1 are arbitrary, since the filter names no authors or rooms.
        EXPECT_EQ(assigneeFilter(c.filterAssignees, c.includeUnassigned).matches(1, 1, issue(c.issueAssignees)),
                  c.expected);
    }
}

TEST(IssueFilterTest, OtherFields)
{
    struct Case
    {
        const char* name;
        IssueFilter filter;
        qint64 authorUserId;
        qint64 roomId;
        TextMessageProperties properties;
        bool expected;
    };
    // The filter arguments are, in order, authors, rooms, assignees, types, statuses, priorities
    // and the flag for unassigned issues. Within one set a single hit is enough, as Declined shows
    // for {Done, Declined}, while the sets must hold together: {3} with {10} rejects author 3 in
    // room 11 and author 4 in room 10.
    const QList<Case> cases = {
        {"no restriction", IssueFilter(), 3, 10, issue({4}), true},
        {"type Bug, a Task", IssueFilter({}, {}, {}, {IssueType::Bug}, {}, {}, false), 3, 10, issue({}), false},
        {"type Bug, a Bug", IssueFilter({}, {}, {}, {IssueType::Bug}, {}, {}, false), 3, 10,
         issue({}, IssueType::Bug), true},
        {"status Done", IssueFilter({}, {}, {}, {}, {IssueStatus::Done, IssueStatus::Declined}, {}, false), 3, 10,
         issue({}), false},
        {"status Declined", IssueFilter({}, {}, {}, {}, {IssueStatus::Done, IssueStatus::Declined}, {}, false), 3,
         10, issue({}, IssueType::Task, IssueStatus::Declined), true},
        {"priority Blocker or Critical, a Normal",
         IssueFilter({}, {}, {}, {}, {}, {TextMessagePriority::Blocker, TextMessagePriority::Critical}, false), 3, 10,
         issue({}), false},
        {"priority Blocker or Critical, a Critical",
         IssueFilter({}, {}, {}, {}, {}, {TextMessagePriority::Blocker, TextMessagePriority::Critical}, false), 3, 10,
         issue({}, IssueType::Task, IssueStatus::Backlog, TextMessagePriority::Critical), true},
        {"author 3 room 10, room 11", IssueFilter({3}, {10}, {}, {}, {}, {}, false), 3, 11, issue({}), false},
        {"author 3 room 10, author 4", IssueFilter({3}, {10}, {}, {}, {}, {}, false), 4, 10, issue({}), false},
        {"author 3 room 10, both", IssueFilter({3}, {10}, {}, {}, {}, {}, false), 3, 10, issue({}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.matches(c.authorUserId, c.roomId, c.properties), c.expected);
    }
}

TEST(IssueFilterTest, EqualityAndHash)
{
    // No set is left empty here, so that emptying or shortening one of them below yields a filter
    // that differs in just that field.
    const auto make = [](bool flag) {
        return IssueFilter({3, 1}, {10}, {7}, {IssueType::Bug, IssueType::Epic}, {IssueStatus::ToDo},
                           {TextMessagePriority::High}, flag);
    };
    EXPECT_EQ(make(true), make(true));
    // Equal filters must hash alike under the same seed, or a QHash lookup with a rebuilt key
    // would miss.
    EXPECT_EQ(qHash(make(true), 17), qHash(make(true), 17));
    EXPECT_EQ(make(true).hashCode(5), qHash(make(true), 5));
    EXPECT_NE(make(true), make(false));
    // Unequal filters may in general share a hash value; this line pins that the flag takes part
    // in the hash.
    EXPECT_NE(qHash(make(true), 0), qHash(make(false), 0));

    // Index 0 is the base filter, and each further entry changes one of the six sets. The flag is
    // covered by the comparisons above.
    const QList<IssueFilter> variants = {
        make(true),
        IssueFilter({3}, {10}, {7}, {IssueType::Bug, IssueType::Epic}, {IssueStatus::ToDo}, {TextMessagePriority::High}, true),
        IssueFilter({3, 1}, {}, {7}, {IssueType::Bug, IssueType::Epic}, {IssueStatus::ToDo}, {TextMessagePriority::High}, true),
        IssueFilter({3, 1}, {10}, {}, {IssueType::Bug, IssueType::Epic}, {IssueStatus::ToDo}, {TextMessagePriority::High}, true),
        IssueFilter({3, 1}, {10}, {7}, {IssueType::Bug}, {IssueStatus::ToDo}, {TextMessagePriority::High}, true),
        IssueFilter({3, 1}, {10}, {7}, {IssueType::Bug, IssueType::Epic}, {}, {TextMessagePriority::High}, true),
        IssueFilter({3, 1}, {10}, {7}, {IssueType::Bug, IssueType::Epic}, {IssueStatus::ToDo}, {}, true),
    };
    QHash<IssueFilter, int> cache;
    for (int i = 0; i < variants.size(); ++i) {
        // Going through both orders of each pair also checks that equality is symmetric, and i ==
        // j that a filter equals its own copy.
        for (int j = 0; j < variants.size(); ++j)
            EXPECT_EQ(variants.at(i) == variants.at(j), i == j) << i << " " << j;
        cache.insert(variants.at(i), i);
    }
    // Had two variants counted as the same key, the later insert would have replaced the earlier
    // one and the size would fall below seven.
    EXPECT_EQ(cache.size(), variants.size());
    // A newly built filter finds the entry of index 0, while the one with the flag clear finds
    // nothing and gets the default -1.
    EXPECT_EQ(cache.value(make(true), -1), 0);
    EXPECT_EQ(cache.value(make(false), -1), -1);
}
