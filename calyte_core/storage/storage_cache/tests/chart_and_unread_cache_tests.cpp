#include "ArgList.h"
#include "CacheTestSupport.h"
#include "LogCapture.h"
#include "StorageTestSupport.h"

using storage_cache_impl::DiscussionChartCache;
using storage_cache_impl::IssueChartCache;
using storage_cache_impl::UnreadTextMessagesSummaryCache;
using storage_cache_test::StandInStorageCache;
using storage_cache_test::TextMessageWrites;
using storage_test::describe;
using storage_test::relation;
using storage_test::room;
using storage_test::StatementTrace;
using storage_test::StorageTest;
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

// Users 1 to 3 and rooms 1 to 3; users 1 and 2 belong to room 1, user 1 to room 2.
class ChartAndUnreadCacheTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        addUsersAndRooms(3, 3);
        m_storageCache = std::make_unique<StandInStorageCache>(m_storage.get());
        for (auto [userId, roomId] : QList<QPair<qint64, qint64>>{{1, 1}, {2, 1}, {1, 2}})
            m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(userId, roomId));
        m_discussionCharts = std::make_unique<DiscussionChartCache>(dao());
        m_issueCharts = std::make_unique<IssueChartCache>(dao(), m_storageCache.get());
        m_unread = std::make_unique<UnreadTextMessagesSummaryCache>(dao(), m_storageCache.get());
        m_storageCache->userToRoomRelationCache()->setListener(m_unread.get());
        m_writes = std::make_unique<TextMessageWrites>(dao(), m_discussionCharts.get(), m_issueCharts.get(),
                                                       m_unread.get());
    }

    TextMessageDao* dao() const { return m_storage->textMessageDao(); }
    QString unreadOf(qint64 userId) { return describe(m_unread->unreadTextMessagesSummaryByUserId(userId)); }

    std::unique_ptr<StandInStorageCache> m_storageCache;
    std::unique_ptr<DiscussionChartCache> m_discussionCharts;
    std::unique_ptr<IssueChartCache> m_issueCharts;
    std::unique_ptr<UnreadTextMessagesSummaryCache> m_unread;
    std::unique_ptr<TextMessageWrites> m_writes;
};

}  // namespace

TEST_F(ChartAndUnreadCacheTest, DiscussionChartsArePatchedOnlyWhereHeld)
{
    m_writes->insert(message(1, 1, 1));
    m_writes->insert(message(2, 1, 2));
    EXPECT_EQ(m_discussionCharts->discussionChartByRoomId(1), dao()->discussionChartByRoomId(1));
    EXPECT_EQ(m_discussionCharts->size(), 1);

    // A comment in a room not held creates no entry; the first request reads it, comment included.
    m_writes->insert(message(3, 1, 2, 2));
    EXPECT_EQ(m_discussionCharts->size(), 1);
    EXPECT_EQ(m_discussionCharts->discussionChartByRoomId(2).childrenTextMessageIds(2), FlatSet<qint64>({3}));

    // A move between two held rooms changes both; nothing more is read.
    StatementTrace trace(database());
    m_writes->update(message(1, 1, 2, 2));
    trace.clear();
    EXPECT_TRUE(m_discussionCharts->discussionChartByRoomId(1).topLevelTextMessageIds().isEmpty());
    EXPECT_EQ(m_discussionCharts->discussionChartByRoomId(2).childrenTextMessageIds(2), FlatSet<qint64>({1, 3}));
    EXPECT_TRUE(trace.statements().isEmpty());
    EXPECT_EQ(m_discussionCharts->discussionChartByRoomId(1), dao()->discussionChartByRoomId(1));
    EXPECT_EQ(m_discussionCharts->discussionChartByRoomId(2), dao()->discussionChartByRoomId(2));
    m_writes->remove(3);
    EXPECT_EQ(m_discussionCharts->discussionChartByRoomId(2), dao()->discussionChartByRoomId(2));
}

TEST_F(ChartAndUnreadCacheTest, DiscussionChartByteForm)
{
    m_writes->insert(message(1, 1, 1));
    m_writes->insert(message(2, 1, 1, 1));
    m_discussionCharts->discussionChartByRoomId(1);
    m_discussionCharts->discussionChartByRoomId(3);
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
    m_writes->insert(message(1, 1, 1, 0, TextMessageType::Issue));
    const IssueFilter anyRoom;
    const IssueFilter allRooms({}, {1, 2, 3}, {}, {}, {}, {}, false);
    EXPECT_EQ(describe(m_issueCharts->issueChart(anyRoom)), describe(dao()->issueChart(anyRoom)));
    EXPECT_EQ(describe(m_issueCharts->issueChart(allRooms)), describe(dao()->issueChart(anyRoom)));
    EXPECT_EQ(m_issueCharts->size(), 1);

    m_writes->insert(message(2, 1, 1, 0, TextMessageType::Meeting));
    m_writes->update(message(2, 1, 2, 0, TextMessageType::Meeting));
    m_writes->insert(message(3, 1, 1));
    EXPECT_EQ(m_issueCharts->size(), 1);

    struct Step
    {
        const char* what;
        std::function<void()> write;
    };
    const QList<Step> steps{
        {"insert issue", [&] { m_writes->insert(message(4, 2, 1, 0, TextMessageType::Issue)); }},
        {"update issue", [&] { m_writes->update(message(4, 2, 2, 0, TextMessageType::Issue)); }},
        {"regular into issue", [&] { m_writes->update(message(3, 1, 1, 0, TextMessageType::Issue)); }},
        {"issue into regular", [&] { m_writes->update(message(1, 1, 1)); }},
        {"delete issue", [&] { m_writes->remove(4); }},
    };
    for (const Step& step : steps) {
        m_issueCharts->issueChart(anyRoom);
        step.write();
        EXPECT_EQ(m_issueCharts->size(), 0) << step.what;
        EXPECT_EQ(describe(m_issueCharts->issueChart(anyRoom)), describe(dao()->issueChart(anyRoom))) << step.what;
    }

    // A new room makes the filter without rooms another one.
    m_storageCache->roomDao()->insertOrReplaceRoom(room(4, QStringLiteral("four")));
    m_issueCharts->issueChart(anyRoom);
    EXPECT_EQ(m_issueCharts->size(), 2);
    m_issueCharts->clear();
    EXPECT_EQ(m_issueCharts->size(), 0);
}

TEST_F(ChartAndUnreadCacheTest, IssueChartFiltersAreBounded)
{
    for (int i = 0; i < IssueChartCache::kMaxFilters; ++i)
        m_issueCharts->issueChart(IssueFilter({qint64(i)}, {1}, {}, {}, {}, {}, false));
    EXPECT_EQ(m_issueCharts->size(), IssueChartCache::kMaxFilters);
    m_issueCharts->issueChart(IssueFilter({1}, {1}, {}, {}, {}, {}, false));  // a hit
    EXPECT_EQ(m_issueCharts->size(), IssueChartCache::kMaxFilters);
    m_issueCharts->issueChart(IssueFilter({9999}, {1}, {}, {}, {}, {}, false));
    EXPECT_EQ(m_issueCharts->size(), 1);
}

TEST_F(ChartAndUnreadCacheTest, UnreadSummariesFollowNewMessagesReadMarksAndDeletes)
{
    EXPECT_EQ(unreadOf(1), QString());
    EXPECT_EQ(m_unread->size(), 1);

    // Read by its author, A: nothing for A and no empty room entry; B is not present and stays so.
    m_writes->insert(message(1, 1, 1, 0, TextMessageType::Regular, {1}));
    EXPECT_EQ(m_unread->getOrCreateRoomIdToUnreadTextMessageIdsMap(1)->size(), 0);
    EXPECT_EQ(m_unread->size(), 1);

    m_writes->insert(message(2, 2, 1, 0, TextMessageType::Regular, {2}));
    m_writes->insert(message(3, 2, 1, 0, TextMessageType::Regular, {2}));
    m_writes->insert(message(4, 2, 3, 0, TextMessageType::Regular, {2}));  // user 1 is no member of room 3
    EXPECT_EQ(unreadOf(1), QStringLiteral("1:2,3"));
    EXPECT_EQ(unreadOf(2), describe(dao()->unreadTextMessagesSummaryByUserId(2)));

    m_writes->markRead(1, {2}, 60);
    EXPECT_EQ(unreadOf(1), QStringLiteral("1:3"));
    m_writes->markRead(1, {3, 99}, 60);
    EXPECT_EQ(unreadOf(1), QString());

    // Deleting a room's last unread message removes the room from every present user.
    m_writes->insert(message(5, 1, 1));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1,5"));
    m_writes->update(message(5, 1, 2));
    EXPECT_EQ(unreadOf(1), QStringLiteral("2:5"));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1"));
    m_writes->remove(5);
    EXPECT_EQ(unreadOf(1), QString());
    m_writes->remove(1);
    EXPECT_EQ(unreadOf(2), QString());
    EXPECT_TRUE(m_unread->getOrCreateRoomIdToUnreadTextMessageIdsMap(2)->isEmpty());

    // A user not present is neither loaded nor touched.
    m_unread->removeTextMessageIdsByUserIdAndRoomId(3, 1);
    m_unread->removeAllTextMessageIds(3, {1});
    EXPECT_EQ(m_unread->size(), 2);
}

TEST_F(ChartAndUnreadCacheTest, LeavingARoomDropsItsUnreadIdsAndJoiningAddsNothing)
{
    m_writes->insert(message(1, 1, 1));
    m_writes->insert(message(2, 1, 2));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1"));

    m_storageCache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(2, 2));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1"));
    EXPECT_EQ(describe(dao()->unreadTextMessagesSummaryByUserId(2)), QStringLiteral("1:1 2:2"));
    m_writes->insert(message(3, 1, 2));
    EXPECT_EQ(unreadOf(2), QStringLiteral("1:1 2:3"));

    m_storageCache->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(2, 1);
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

    m_writes->insert(message(1, 2, 1));
    m_writes->insert(message(2, 2, 2));
    unreadOf(1);
    unreadOf(3);
    const QByteArray bytes = m_unread->toByteArray();
    UnreadTextMessagesSummaryCache restored(dao(), m_storageCache.get());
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
    m_writes->insert(message(1, 2, 1));
    database()->exec(QStringLiteral("ALTER TABLE TEXT_MESSAGE RENAME TO TEXT_MESSAGE_AWAY"));
    EXPECT_FALSE(storage_test::thrownMessage([&] { unreadOf(1); }).isEmpty());
    EXPECT_EQ(m_unread->size(), 0);
    database()->exec(QStringLiteral("ALTER TABLE TEXT_MESSAGE_AWAY RENAME TO TEXT_MESSAGE"));
    EXPECT_EQ(unreadOf(1), QStringLiteral("1:1"));
}
