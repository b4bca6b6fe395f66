/*
 * Checks five enumeration classes through shared template helpers, so that they keep one contract:
 * a known number maps to its value, an unknown one falls back to a fixed value and logs, and the
 * list of values is complete and ascending. The classes differ in their tables, fallbacks and
 * message texts, which is what the cases spell out.
 */
#include "EnumerationChecks.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMarkupType.h"
#include "TextMessagePriority.h"
#include "TextMessageType.h"

#include <gtest/gtest.h>

using test_support::checkEnumerationNameOutsideTable;
using test_support::EnumerationFromIntCase;
using test_support::enumerationValues;

namespace {

// Every fallback of these classes logs "Unexpected value: <input>".
template <typename Enumeration>
void checkFromInt(const std::vector<EnumerationFromIntCase>& cases)
{
    // The %1 stays unfilled here because the input differs from case to case.
    test_support::checkEnumerationFromInt<Enumeration>(cases, QStringLiteral("Unexpected value: %1"));
}

}  // namespace

TEST(TextMessageEnumerationTest, FromIntAcceptsOnlyTheTableAndFallsBack)
{
    // A row reads input, resulting number, its name, and whether the fallback was taken: 257 is
    // not in the table, so it becomes 0, "Regular", with a log entry. The neighbours of 256 show
    // that the match is exact.
    checkFromInt<TextMessageType>({
        {0, 0, "Regular", false},
        {256, 256, "Issue", false},
        {512, 512, "Meeting", false},
        {1, 0, "Regular", true},
        {255, 0, "Regular", true},
        {257, 0, "Regular", true},
        {-1, 0, "Regular", true},
    });
    checkFromInt<TextMarkupType>({
        {1, 1, "TextPlain", false},
        {2, 2, "TextHtml", false},
        {3, 3, "TextMarkdown", false},
        {4, 4, "TextCode", false},
        {5, 5, "TextLatex", false},
        {0, 1, "TextPlain", true},
        {6, 1, "TextPlain", true},
    });
    // The fallback is 3, not the first entry: 0 is a real value here, so a bad number must not
    // turn into "Blocker".
    checkFromInt<TextMessagePriority>({
        {0, 0, "Blocker", false},
        {1, 1, "Critical", false},
        {2, 2, "High", false},
        {3, 3, "Normal", false},
        {4, 4, "Low", false},
        {5, 5, "Trivial", false},
        {6, 3, "Normal", true},
        {-1, 3, "Normal", true},
    });
    checkFromInt<IssueType>({
        {1, 1, "Task", false},
        {2, 2, "Subtask", false},
        {3, 3, "Bug", false},
        {4, 4, "Epic", false},
        {5, 5, "Story", false},
        {6, 6, "FeatureRequest", false},
        {7, 7, "MergeRequest", false},
        {0, 1, "Task", true},
        {8, 1, "Task", true},
    });
    // 6 is a hole between 5 and 7, so a plain check against the lowest and highest number would
    // wrongly accept it.
    checkFromInt<IssueStatus>({
        {1, 1, "Backlog", false},
        {2, 2, "ToDo", false},
        {3, 3, "InProgress", false},
        {4, 4, "ToVerify", false},
        {5, 5, "Done", false},
        {7, 7, "Declined", false},
        {6, 1, "Backlog", true},
        {0, 1, "Backlog", true},
    });
}

TEST(TextMessageEnumerationTest, NameOfUnknownValueIsItsNumber)
{
    checkEnumerationNameOutsideTable<TextMessageType>(7, QStringLiteral("Unexpected m_value: 7"));
    checkEnumerationNameOutsideTable<TextMarkupType>(9, QStringLiteral("Unexpected m_value: 9"));
    checkEnumerationNameOutsideTable<TextMarkupType>(-3, QStringLiteral("Unexpected m_value: -3"));
    checkEnumerationNameOutsideTable<TextMessagePriority>(6, QStringLiteral("Unexpected m_value: 6"));
    // IssueType and IssueStatus put the number in quotes while the three classes above do not; the
    // texts are compared exactly, so this difference has to be kept.
    checkEnumerationNameOutsideTable<IssueType>(0, QStringLiteral("Unexpected m_value: \"0\""));
    checkEnumerationNameOutsideTable<IssueStatus>(6, QStringLiteral("Unexpected m_value: \"6\""));
}

TEST(TextMessageEnumerationTest, AllListsEveryValueAscending)
{
    EXPECT_EQ(enumerationValues<IssueType>(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(enumerationValues<IssueStatus>(), (QList<int>{1, 2, 3, 4, 5, 7}));
    // The cast gets 6 past fromInt, which would have turned it into 1, "Backlog", a value that is
    // in the list.
    EXPECT_FALSE(IssueStatus::all().contains(IssueStatus(static_cast<IssueStatus::Value>(6))));
    EXPECT_EQ(enumerationValues<TextMessagePriority>(), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(enumerationValues<TextMessageType>(), (QList<int>{0, 256, 512}));
    EXPECT_EQ(enumerationValues<TextMarkupType>(), (QList<int>{1, 2, 3, 4, 5}));
    // Comparing addresses shows that repeated calls return the same list object and do not build a
    // new one.
    EXPECT_EQ(&IssueType::all(), &IssueType::all());
}
