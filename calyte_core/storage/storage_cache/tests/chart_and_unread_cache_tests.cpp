#include "ArgList.h"
#include "CacheTestSupport.h"
#include "LogCapture.h"
#include "StorageTestSupport.h"

using storage_cache_impl::DiscussionChartCache;
using storage_cache_impl::IssueChartCache;
using storage_cache_impl::UnreadTextMessagesSummaryCache;
using storage_cache_test::StorageCacheTest;
using storage_test::describe;
using storage_test::relation;
using storage_test::room;
using storage_test::StatementTrace;
using test_support::LogCapture;

namespace {

TextMessage message(qint64 id, qint64 userId, qint64 roomId, qint64 parentId = 0,
                    TextMessageType type = TextMessageType::Regular, QList<qint64> readBy = {})
{
    TextMessageProperties properties;
    for (qint64 reader : readBy)
        properties.textMessageReadTimestamps().insert(reader, 50);
    return TextMessage(id, userId, roomId, parentId, type, TextMarkupType::TextPlain, QStringLiteral("m%1").arg(id),
                       properties, id * 10, id * 10 + 1);
}

// Users 1 to 3 and rooms 1 to 3; users 1 and 2 belong to room 1, user 1 to room 2. Writes go through
// the text-message cache, reads of the sub-caches straight to them.
class ChartAndUnreadCacheTest : public StorageCacheTest
{
protected:
    void SetUp() override
    {
        StorageCacheTest::SetUp();
        addUsersAndRooms(3, 3);
        for (auto [userId, roomId] : QList<QPair<qint64, qint64>>{{1, 1}, {2, 1}, {1, 2}})
            m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(userId, roomId));
        m_discussionCharts = &messages()->discussionChartCache();
        m_issueCharts = &messages()->issueChartCache();
        m_unread = messages()->unreadTextMessagesSummaryCache();
    }

    TextMessageDao* dao() const { return m_storage->textMessageDao(); }
    QString unreadOf(qint64 userId) { return describe(m_unread->unreadTextMessagesSummaryByUserId(userId)); }
    DiscussionChart chartOf(qint64 roomId) { return messages()->discussionChartByRoomId(roomId); }
    IssueChart issueChartOf(const IssueFilter& filter) { return messages()->issueChart(filter); }

    const DiscussionChartCache* m_discussionCharts = nullptr;
    const IssueChartCache* m_issueCharts = nullptr;
    UnreadTextMessagesSummaryCache* m_unread = nullptr;
};

}  // namespace

TEST_F(ChartAndUnreadCacheTest, DiscussionChartsArePatchedOnlyWhereHeld)
{
    messages()->insertTextMessage(message(1, 1, 1));
    messages()->insertTextMessage(message(2, 1, 2));
    EXPECT_EQ(chartOf(1), dao()->discussionChartByRoomId(1));
    EXPECT_EQ(m_discussionCharts->size(), 1);

    // A comment in a room not held creates no entry; the first request reads it, comment included.
    messages()->insertTextMessage(message(3, 1, 2, 2));
    EXPECT_EQ(m_discussionCharts->size(), 1);
    EXPECT_EQ(chartOf(2).childrenTextMessageIds(2), FlatSet<qint64>({3}));

    // A move between two held rooms changes both; nothing more is read.
    StatementTrace trace(database());
    messages()->updateTextMessage(message(1, 1, 2, 2));
    trace.clear();
    EXPECT_TRUE(chartOf(1).topLevelTextMessageIds().isEmpty());
    EXPECT_EQ(chartOf(2).childrenTextMessageIds(2), FlatSet<qint64>({1, 3}));
    EXPECT_TRUE(trace.statements().isEmpty());
    EXPECT_EQ(chartOf(1), dao()->discussionChartByRoomId(1));
    EXPECT_EQ(chartOf(2), dao()->discussionChartByRoomId(2));
    messages()->deleteTextMessageByTextMessageId(3);
    EXPECT_EQ(chartOf(2), dao()->discussionChartByRoomId(2));
}

TEST_F(ChartAndUnreadCacheTest, DiscussionChartByteForm)
{
    messages()->insertTextMessage(message(1, 1, 1));
    messages()->insertTextMessage(message(2, 1, 1, 1));
    chartOf(1);
    chartOf(3);
    const QByteArray bytes = m_discussionCharts->toByteArray();

    DiscussionChartCache restored(dao());
    ASSERT_TRUE(restored.fromByteArray(bytes));
    EXPECT_EQ(restored.size(), 2);
    StatementTrace trace(database());
    EXPECT_EQ(restored.discussionChartByRoomId(1), dao()->discussionChartByRoomId(1));
    EXPECT_EQ(trace.statements().size(), 1);  // the DAO's own

    ArgList emptyChart;
    emptyChart.appendInt64(4);
    emptyChart.appendByteArray(QByteArray());
    ArgList keyWithoutChart;
    keyWithoutChart.appendInt64(4);
    LogCapture log;
    for (const QByteArray& bad : {emptyChart.data(), keyWithoutChart.data(), QByteArray("\x06")}) {
        EXPECT_FALSE(restored.fromByteArray(bad));
        EXPECT_EQ(restored.size(), 2);
    }
    EXPECT_TRUE(restored.fromByteArray(QByteArray()));
    EXPECT_EQ(restored.size(), 0);
    EXPECT_TRUE(DiscussionChartCache(dao()).toByteArray().isEmpty());
}

TEST_F(ChartAndUnreadCacheTest, IssueChartsGoWithAnyIssueChangeAndNormaliseTheirRooms)
{
    messages()->insertTextMessage(message(1, 1, 1, 0, TextMessageType::Issue));
    const IssueFilter anyRoom;
    const IssueFilter allRooms({}, {1, 2, 3}, {}, {}, {}, {}, false);
    EXPECT_EQ(describe(issueChartOf(anyRoom)), describe(dao()->issueChart(anyRoom)));
    EXPECT_EQ(describe(issueChartOf(allRooms)), describe(dao()->issueChart(anyRoom)));
    EXPECT_EQ(m_issueCharts->size(), 1);

    messages()->insertTextMessage(message(2, 1, 1, 0, TextMessageType::Meeting));
    messages()->updateTextMessage(message(2, 1, 2, 0, TextMessageType::Meeting));
    messages()->insertTextMessage(message(3, 1, 1));
    EXPECT_EQ(m_issueCharts->size(), 1);

    struct Step
    {
        const char* what;
        std::function<void()> write;
    };
    const QList<Step> steps{
        {"insert issue", [&] { messages()->insertTextMessage(message(4, 2, 1, 0, TextMessageType::Issue)); }},
        {"update issue", [&] { messages()->updateTextMessage(message(4, 2, 2, 0, TextMessageType::Issue)); }},
        {"regular into issue", [&] { messages()->updateTextMessage(message(3, 1, 1, 0, TextMessageType::Issue)); }},
        {"issue into regular", [&] { messages()->updateTextMessage(message(1, 1, 1)); }},
        {"delete issue", [&] { messages()->deleteTextMessageByTextMessageId(4); }},
    };
    for (const Step& step : steps) {
        issueChartOf(anyRoom);
        step.write();
        EXPECT_EQ(m_issueCharts->size(), 0) << step.what;
        EXPECT_EQ(describe(issueChartOf(anyRoom)), describe(dao()->issueChart(anyRoom))) << step.what;
    }

    // A new room makes the filter without rooms another one.
    m_cache->roomDao()->insertOrReplaceRoom(room(4, QStringLiteral("four")));
    issueChartOf(anyRoom);
    EXPECT_EQ(m_issueCharts->size(), 2);
    messages()->clear();
    EXPECT_EQ(m_issueCharts->size(), 0);
}

TEST_F(ChartAndUnreadCacheTest, IssueChartFiltersAreBounded)
{
    for (int i = 0; i < IssueChartCache::kMaxFilters; ++i)
        issueChartOf(IssueFilter({qint64(i)}, {1}, {}, {}, {}, {}, false));
    EXPECT_EQ(m_issueCharts->size(), IssueChartCache::kMaxFilters);
    issueChartOf(IssueFilter({1}, {1}, {}, {}, {}, {}, false));  // a hit
    EXPECT_EQ(m_issueCharts->size(), IssueChartCache::kMaxFilters);
    issueChartOf(IssueFilter({9999}, {1}, {}, {}, {}, {}, false));
    EXPECT_EQ(m_issueCharts->size(), 1);
}

TEST_F(ChartAndUnreadCacheTest, UnreadSummariesFollowNewMessagesReadMarksAndDeletes)
{
    EXPECT_EQ(unreadOf(1), QString());
    EXPECT_EQ(m_unread->size(), 1);

    // Read by its author, A: nothing for A and no empty room entry; B is not present and stays so.
    messages()->insertTextMessage(message(1, 1, 1, 0, TextMessageType::Regular, {1}));
    EXPECT_EQ(m_unread->getOrCreateRoomIdToUnreadTextMessageIdsMap(1)->size(), 0);
    EXPECT_EQ(m_unread->size(), 1);

    messages()->insertTextMessage(message(2, 2, 1, 0, TextMessageType::Regular, {2}));
    messages()->insertTextMessage(message(3, 2, 1, 0, TextMessageType::Regular, {2}));
    messages()->insertTextMessage(message(4, 2, 3, 0, TextMessageType::Regular, {2}));  // user 1 is no member of room 3
    EXPECT_EQ(unreadOf(1), QStringLiteral("1:2,3"));
    EXPECT_EQ(unreadOf(2), describe(dao()->unreadTextMessagesSummaryByUserId(2)));

    messages()->setTextMessageReadTimestampsByTextMessageIds({2}, 1, 60);
    EXPECT_EQ(unreadOf(1), QStringLiteral("1:3"));
    messages()->setTextMessageReadTimestampsByTextMessageIds({3, 99}, 1, 60);
    EXPECT_EQ(unreadOf(1), QString());

    // Deleting a room's last unread message removes the room from every present user.
    messages()->insertTextMessage(message(5, 1, 1));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1,5"));
    messages()->updateTextMessage(message(5, 1, 2));
    EXPECT_EQ(unreadOf(1), QStringLiteral("2:5"));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1"));
    messages()->deleteTextMessageByTextMessageId(5);
    EXPECT_EQ(unreadOf(1), QString());
    messages()->deleteTextMessageByTextMessageId(1);
    EXPECT_EQ(unreadOf(2), QString());
    EXPECT_TRUE(m_unread->getOrCreateRoomIdToUnreadTextMessageIdsMap(2)->isEmpty());

    // A user not present is neither loaded nor touched.
    m_unread->removeTextMessageIdsByUserIdAndRoomId(3, 1);
    m_unread->removeAllTextMessageIds(3, {1});
    EXPECT_EQ(m_unread->size(), 2);
}

TEST_F(ChartAndUnreadCacheTest, LeavingARoomDropsItsUnreadIdsAndJoiningAddsNothing)
{
    messages()->insertTextMessage(message(1, 1, 1));
    messages()->insertTextMessage(message(2, 1, 2));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1"));

    m_cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(2, 2));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1"));
    EXPECT_EQ(describe(dao()->unreadTextMessagesSummaryByUserId(2)), QStringLiteral("1:1 2:2"));
    messages()->insertTextMessage(message(3, 1, 2));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1 2:3"));

    m_cache->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(2, 1);
    EXPECT_EQ(unreadOf(2), QStringLiteral("2:3"));
    // The DAO counts the history from before the join as well.
    EXPECT_EQ(describe(dao()->unreadTextMessagesSummaryByUserId(2)), QStringLiteral("2:2,3"));
}

TEST_F(ChartAndUnreadCacheTest, UnreadSummaryByteForm)
{
    // An empty cache writes the empty list, which reads back empty.
    EXPECT_TRUE(m_unread->toByteArray().isEmpty());
    EXPECT_TRUE(m_unread->fromByteArray(QByteArray()));
    EXPECT_EQ(m_unread->size(), 0);

    messages()->insertTextMessage(message(1, 2, 1));
    messages()->insertTextMessage(message(2, 2, 2));
    unreadOf(1);
    unreadOf(3);
    const QByteArray bytes = m_unread->toByteArray();
    UnreadTextMessagesSummaryCache restored(dao(), m_cache.get());
    ASSERT_TRUE(restored.fromByteArray(bytes));
    EXPECT_EQ(restored.size(), 2);
    StatementTrace trace(database());
    EXPECT_EQ(describe(restored.unreadTextMessagesSummaryByUserId(1)), QStringLiteral("1:1 2:2"));
    EXPECT_TRUE(trace.statements().isEmpty());

    // The later of two elements of one user wins.
    ArgList twice;
    twice.appendByteArray(UnreadTextMessagesSummary(1, {{1, {7}}}).toByteArray());
    twice.appendByteArray(UnreadTextMessagesSummary(1, {{2, {8}}}).toByteArray());
    ASSERT_TRUE(restored.fromByteArray(twice.data()));
    EXPECT_EQ(describe(restored.unreadTextMessagesSummaryByUserId(1)), QStringLiteral("2:8"));

    ArgList emptyElement;
    emptyElement.appendByteArray(QByteArray());
    ArgList notAByteArray;
    notAByteArray.appendInt64(1);
    LogCapture log;
    for (const QByteArray& bad : {emptyElement.data(), notAByteArray.data(), QByteArray("\x18")}) {
        EXPECT_FALSE(restored.fromByteArray(bad));
        EXPECT_EQ(restored.size(), 1);
    }
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Cannot read QByteArray by index 0")));
}

TEST_F(ChartAndUnreadCacheTest, AFailedFirstReadLeavesTheUserNotPresent)
{
    messages()->insertTextMessage(message(1, 2, 1));
    database()->exec(QStringLiteral("ALTER TABLE TEXT_MESSAGE RENAME TO TEXT_MESSAGE_AWAY"));
    EXPECT_FALSE(storage_test::thrownMessage([&] { unreadOf(1); }).isEmpty());
    EXPECT_EQ(m_unread->size(), 0);
    database()->exec(QStringLiteral("ALTER TABLE TEXT_MESSAGE_AWAY RENAME TO TEXT_MESSAGE"));
    EXPECT_EQ(unreadOf(1), QStringLiteral("1:1"));
}
