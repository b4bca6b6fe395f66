/*
 * Fixes the stored byte form of DiscussionChart, the handling of broken input and the effect of
 * its two modifier methods. A chart holds a room id, the set of top-level message ids, a map from
 * a parent id to the ids of its comments, and a map from message id to time; it is written as four
 * ArgList items in that order, the two maps as nested byte arrays. The reading tests feed
 * hand-built lists to fromByteArray() and compare the logged errors, and the modifier tests
 * compare whole charts along the way.
 */
#include "ArgList.h"
#include "DiscussionChart.h"
#include "DiscussionChartSerializer.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "TextMessage.h"

#include <functional>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

// createdUtcMillis fills both time arguments of the message, so these tests do not show which of
// the two the chart keeps.
TextMessage message(qint64 id, qint64 parentId, qint64 createdUtcMillis, qint64 roomId = 3)
{
    return TextMessage(id, 1, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("m"), TextMessageProperties(), createdUtcMillis, createdUtcMillis);
}

// A nested map is preceded by its length in bytes: 0x16 = 22 for the children of message 5, a
// 9-byte key plus a 13-byte list, and 0x24 = 36 for two times of 9 + 9 bytes each. The whole is 9
// + 13 + 5 + 22 + 5 + 36 = 90 bytes.
const QByteArray kExample = hex("08 03 00 00 00 00 00 00 00"
                                "12 01 00 00 00 05 00 00 00 00 00 00 00"
                                "18 16 00 00 00"
                                "08 05 00 00 00 00 00 00 00 12 01 00 00 00 06 00 00 00 00 00 00 00"
                                "18 24 00 00 00"
                                "08 05 00 00 00 00 00 00 00 08 64 00 00 00 00 00 00 00"
                                "08 06 00 00 00 00 00 00 00 08 C8 00 00 00 00 00 00 00");

const DiscussionChart kExampleChart(3, FlatSet<qint64>{5}, {{5, FlatSet<qint64>{6}}}, {{5, 100}, {6, 200}});

}  // namespace

TEST(DiscussionChartTest, ExampleByteForm)
{
    ASSERT_EQ(kExample.size(), 90);
    EXPECT_EQ(kExampleChart.toByteArray(), kExample);
    EXPECT_EQ(DiscussionChartSerializer::toByteArray(kExampleChart), kExample);
    const DiscussionChart read = DiscussionChart::fromByteArray(kExample);
    EXPECT_FALSE(read.isNull());
    EXPECT_EQ(read, kExampleChart);
    EXPECT_EQ(read.toByteArray(), kExample);
}

TEST(DiscussionChartTest, ChartWithoutCommentsWritesEmptyMaps)
{
    const DiscussionChart chart(7, FlatSet<qint64>{2, 1}, {}, {});
    ArgList expected;
    expected.appendInt64(7);
    expected.appendInt64List(QList<qint64>{1, 2});
    expected.appendByteArray(QByteArray());
    expected.appendByteArray(QByteArray());
    EXPECT_EQ(chart.toByteArray(), expected.data());
    EXPECT_EQ(DiscussionChart::fromByteArray(chart.toByteArray()), chart);

    // Empty bytes stand for the null chart in both directions and are no error, hence the check
    // that nothing is logged. The chart above, with its empty maps, still writes all four items.
    EXPECT_EQ(DiscussionChart().toByteArray(), QByteArray());
    LogCapture log;
    EXPECT_TRUE(DiscussionChart::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(log.count(), 0);
}

TEST(DiscussionChartTest, StoredListsAreBroughtIntoSetFormAndLaterKeysWin)
{
    ArgList children;
    children.appendInt64(5);
    children.appendInt64List(QList<qint64>{6});
    // The key 5 comes a second time. Its list replaces the first one instead of being merged with
    // it, so 6 is lost and the unsorted, repeating 9, 8, 9 becomes {8, 9}.
    children.appendInt64(5);
    children.appendInt64List(QList<qint64>{9, 8, 9});
    ArgList chart;
    chart.appendInt64(3);
    chart.appendInt64List(QList<qint64>{5, 1, 5});
    chart.appendByteArray(children.data());
    chart.appendByteArray(QByteArray());
    // A fifth item after the four known ones is skipped without making the chart null.
    chart.appendString(QStringLiteral("ignored"));

    const DiscussionChart read = DiscussionChart::fromByteArray(chart.data());
    EXPECT_FALSE(read.isNull());
    EXPECT_EQ(read.topLevelTextMessageIds(), (FlatSet<qint64>{1, 5}));
    EXPECT_EQ(read.topLevelToChildrenMap(), (QMap<qint64, FlatSet<qint64>>{{5, FlatSet<qint64>{8, 9}}}));
}

TEST(DiscussionChartTest, BrokenByteForms)
{
    const auto chartWith = [](std::function<void(ArgList*)> items) {
        ArgList args;
        items(&args);
        return args.data();
    };
    ArgList keyWithoutList;
    keyWithoutList.appendInt64(5);
    ArgList timeOfOtherType;
    timeOfOtherType.appendInt64(5);
    timeOfOtherType.appendInt32(100);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expectedEntry;
    };
    // The index in a message counts within the list being read: index 3 is the chart's own fourth
    // item, while index 1 for the children key refers to the nested list. Types must match
    // exactly, as an int32 is refused where an int64 is expected.
    const QList<Case> cases = {
        {"not a value list", QByteArray(1, '\x01'), QStringLiteral("\"Cannot create ArgList from QByteArray\"")},
        {"cut short", kExample.left(89), QStringLiteral("\"Cannot create ArgList from QByteArray\"")},
        {"room id of another type", chartWith([](ArgList* a) { a->appendInt32(3); }),
         QStringLiteral("\"Cannot read qint64 by index 0\"")},
        {"top-level ids missing", chartWith([](ArgList* a) { a->appendInt64(3); }),
         QStringLiteral("\"Cannot read QList<qint64> by index 1\"")},
        {"time map missing", chartWith([](ArgList* a) {
             a->appendInt64(3);
             a->appendInt64List(QList<qint64>{5});
             a->appendByteArray(QByteArray());
         }),
         QStringLiteral("\"Cannot read QByteArray by index 3\"")},
        {"children key without its list", chartWith([&keyWithoutList](ArgList* a) {
             a->appendInt64(3);
             a->appendInt64List(QList<qint64>{5});
             a->appendByteArray(keyWithoutList.data());
             a->appendByteArray(QByteArray());
         }),
         QStringLiteral("\"Cannot read QList<qint64> by index 1\"")},
        {"children not a value list", chartWith([](ArgList* a) {
             a->appendInt64(3);
             a->appendInt64List(QList<qint64>{5});
             a->appendByteArray(hex("08 01"));
             a->appendByteArray(QByteArray());
         }),
         QStringLiteral("\"Cannot create ArgList from QByteArray\"")},
        {"time of another type", chartWith([&timeOfOtherType](ArgList* a) {
             a->appendInt64(3);
             a->appendInt64List(QList<qint64>{5});
             a->appendByteArray(QByteArray());
             a->appendByteArray(timeOfOtherType.data());
         }),
         QStringLiteral("\"Cannot read qint64 by index 1\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(DiscussionChart::fromByteArray(c.bytes).isNull());
        // One entry per failure: an error inside a nested map makes the whole chart null but is
        // not logged again by the outer level.
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.expectedEntry});
    }
}

TEST(DiscussionChartTest, MapReadersLeaveTheTargetOnFailure)
{
    ArgList keyWithoutList;
    keyWithoutList.appendInt64(5);
    // Filled beforehand, so that a reader which clears or partly fills its target before failing
    // would be noticed.
    QMap<qint64, FlatSet<qint64>> children{{1, FlatSet<qint64>{2}}};
    QMap<qint64, qint64> times{{1, 2}};
    {
        LogCapture log;
        EXPECT_FALSE(DiscussionChartSerializer::fromByteArray(keyWithoutList.data(), &children));
        EXPECT_FALSE(DiscussionChartSerializer::fromByteArray(keyWithoutList.data(), &times));
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), 2);
    }
    EXPECT_EQ(children, (QMap<qint64, FlatSet<qint64>>{{1, FlatSet<qint64>{2}}}));
    EXPECT_EQ(times, (QMap<qint64, qint64>{{1, 2}}));

    EXPECT_TRUE(DiscussionChartSerializer::fromByteArray(QByteArray(), &children));
    // Success replaces the old content instead of adding to it: the entry for 1 is gone, here and
    // in the times below.
    EXPECT_TRUE(children.isEmpty());
    EXPECT_TRUE(DiscussionChartSerializer::fromByteArray(
        DiscussionChartSerializer::toByteArray(QMap<qint64, qint64>{{4, -1}, {2, 7}}), &times));
    EXPECT_EQ(times, (QMap<qint64, qint64>{{2, 7}, {4, -1}}));
}

TEST(DiscussionChartTest, ModifierSequence)
{
    DiscussionChart chart(3, FlatSet<qint64>{5}, {}, {{5, 100}});
    EXPECT_FALSE(chart.hasChildren(5));
    EXPECT_TRUE(chart.childrenTextMessageIds(5).isEmpty());

    // The chart starts as the example without message 6, so this one insert completes it: 6 joins
    // the comments of 5 and gets its time 200.
    chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message(6, 5, 200));
    EXPECT_EQ(chart, kExampleChart);
    EXPECT_TRUE(chart.hasChildren(5));
    EXPECT_EQ(chart.childrenTextMessageIds(5), FlatSet<qint64>{6});

    chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(message(6, 5, 200));
    // With its last comment gone, the key 5 disappears from the map as well; an empty set left
    // behind would make the charts unequal.
    EXPECT_EQ(chart, DiscussionChart(3, FlatSet<qint64>{5}, {}, {{5, 100}}));

    // A comment of a parent not yet known puts the parent among the top-level messages.
    chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message(10, 9, 300));
    EXPECT_EQ(chart.topLevelTextMessageIds(), (FlatSet<qint64>{5, 9}));
    chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message(6, 5, 200));
    chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message(7, -1, 250));
    chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message(7, -1, 260));  // update
    // Parent 9 has no time because only its comment was seen. Message 7, with parent -1, counts as
    // top-level, and its second insert only moves the time from 250 to 260.
    EXPECT_EQ(chart, DiscussionChart(3, FlatSet<qint64>{5, 7, 9},
                                     {{5, FlatSet<qint64>{6}}, {9, FlatSet<qint64>{10}}},
                                     {{5, 100}, {6, 200}, {7, 260}, {10, 300}}));

    // Deleting a top-level message keeps the entry of its comments.
    chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(message(5, 0, 100));
    EXPECT_EQ(chart, DiscussionChart(3, FlatSet<qint64>{7, 9},
                                     {{5, FlatSet<qint64>{6}}, {9, FlatSet<qint64>{10}}},
                                     {{6, 200}, {7, 260}, {10, 300}}));
    // Deleting what is not there changes nothing.
    const DiscussionChart before = chart;
    // Unlike an insert, deleting a comment of the unknown parent 41 does not add that parent to
    // the top-level ids.
    chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(message(42, 41, 1));
    EXPECT_EQ(chart, before);
}

TEST(DiscussionChartTest, ModifiersRefuseNullChartsAndOtherRooms)
{
    struct Case
    {
        const char* name;
        DiscussionChart chart;
        TextMessage message;
        QString expectedEntry;
    };
    const QList<Case> cases = {
        {"null chart", DiscussionChart(), message(6, 5, 1, 0),
         QStringLiteral("The modifier method cannot be called on a null DiscussionChart.")},
        {"other room", kExampleChart, message(6, 5, 1, 4), QStringLiteral("Wrong roomId")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscussionChart chart = c.chart;
        LogCapture log;
        chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(c.message);
        chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(c.message);
        EXPECT_EQ(chart, c.chart);
        // One entry from each of the two modifiers. The null chart reports only that it is null
        // and not a wrong room as well.
        EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{c.expectedEntry, c.expectedEntry}));
    }
}
