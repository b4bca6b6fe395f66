/*
 * Runs the text message cache against a real database and compares its answers with those of the
 * DAO below it. The fixture writes its rows through the DAO, so the cache starts without them; the
 * tests then read and write through messages(). Three tools show what happened: StatementTrace
 * tells which SQL was run, toString() how many entries each sub-cache holds, and LogCapture which
 * errors were logged. Reads fill the sub-caches, so sizes have to be checked before
 * expectCacheAnswersTheTable() is called.
 */
#include "ArgList.h"
#include "CacheTestSupport.h"
#include "LogCapture.h"
#include "StorageCacheUtil.h"

using storage_cache_impl::TextMessageSummaryChecksumCache;
using storage_cache_test::kEmptyTextMessageCache;
using storage_cache_test::StorageCacheTest;
using storage_test::describe;
using storage_test::idsOf;
using storage_test::pagedChecksum;
using storage_test::pairsOf;
using storage_test::relation;
using storage_test::StatementTrace;
using test_support::LogCapture;

namespace {

// Counted by its text in the trace, so it has to match the DAO's statement to the letter.
const QString kSelectById = QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = ?");

using Pairs = QList<QPair<qint64, qint64>>;

// Without a text, message 4 gets "m4". The test is for a null string, so an empty but non-null
// text is kept as given.
TextMessage message(qint64 id, qint64 userId, qint64 roomId, qint64 lastModified, const QString& text = QString())
{
    return TextMessage(id, userId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                       text.isNull() ? QStringLiteral("m%1").arg(id) : text, TextMessageProperties(), id,
                       lastModified);
}

// Users 1 to 3 in rooms 1 and 2; messages 1 and 2 (by user 1) in room 1, 3 (by user 2) in room 2.
class TextMessageCacheTest : public StorageCacheTest
{
protected:
    // Room 3 gets neither members nor messages and stands for the empty room in the comparisons.
    void SetUp() override
    {
        StorageCacheTest::SetUp();
        addUsersAndRooms(3, 3);
        for (qint64 userId : {1, 2, 3})
            for (qint64 roomId : {1, 2})
                m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation(userId, roomId));
        for (const TextMessage& m : {message(1, 1, 1, 101), message(2, 1, 1, 202), message(3, 2, 2, 303)})
            dao()->insertTextMessage(m);
    }

    TextMessageDao* dao() const { return m_storage->textMessageDao(); }

    // Loads every sub-cache for rooms 1 and 2 and user 1.
    void loadAll()
    {
        // The results are dropped; the calls matter only for what they leave in the cache.
        // Checksums are loaded for page size 1, the size the other checks ask for first.
        for (qint64 roomId : {1, 2}) {
            messages()->textMessageIdToLastModifiedMap(roomId);
            messages()->textMessageSummaryChecksum(roomId, 1);
            messages()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId);
            messages()->discussionChartByRoomId(roomId);
        }
        messages()->findTextMessageByTextMessageId(1);
        messages()->unreadTextMessagesSummaryByUserId(1);
        messages()->issueChart(IssueFilter());
    }

    // Every read of the cache against the DAO's own answer.
    void expectCacheAnswersTheTable()
    {
        // Room 3 has no messages, and ids 4 and 5 exist only where a test adds them, so empty
        // answers are compared as well. The calls load whatever was not held, room 3 included,
        // which changes the sizes in toString().
        for (qint64 roomId : {1, 2, 3}) {
            SCOPED_TRACE(roomId);
            EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(roomId), dao()->textMessageIdToLastModifiedMap(roomId));
            EXPECT_EQ(messages()->textMessageSummaryChecksum(roomId, 1), dao()->textMessageSummaryChecksum(roomId, 1));
            EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId),
                      dao()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId));
            EXPECT_EQ(messages()->discussionChartByRoomId(roomId), dao()->discussionChartByRoomId(roomId));
        }
        for (qint64 id = 1; id <= 5; ++id)
            EXPECT_EQ(messages()->findTextMessageByTextMessageId(id), dao()->findTextMessageByTextMessageId(id)) << id;
        EXPECT_EQ(describe(messages()->unreadTextMessagesSummaryByUserId(1)),
                  describe(dao()->unreadTextMessagesSummaryByUserId(1)));
    }
};

}  // namespace

TEST_F(TextMessageCacheTest, SingleMessagesAreReadOnceAndMissesAskAgain)
{
    StatementTrace trace(database());
    messages()->insertTextMessage(message(4, 3, 1, 404));
    // Drops the statements of the insert itself, so that the counts below are those of the reads
    // alone.
    trace.clear();
    EXPECT_EQ(messages()->findTextMessageByTextMessageId(4), message(4, 3, 1, 404));
    EXPECT_EQ(messages()->findTextMessageByTextMessageId(4), message(4, 3, 1, 404));
    // The insert leaves no copy of message 4: the first find has to select it and the second is
    // answered from the cache.
    EXPECT_EQ(trace.count(kSelectById), 1);

    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(9).isNull());
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(9).isNull());
    // The trace was not cleared, so this is 1 for message 4 plus 2 for the misses: an absent id is
    // not remembered.
    EXPECT_EQ(trace.count(kSelectById), 3);

    // Several ids, one at a time through the same store; the id list statement is not used.
    trace.clear();
    // Message 4 is still held, so only 1 and 9 cost a select, and 9 is left out of the result.
    EXPECT_EQ(idsOf(messages()->selectTextMessagesByTextMessageIds({1, 4, 9})), QStringLiteral("1,4"));
    EXPECT_EQ(trace.count(kSelectById), 2);
    EXPECT_EQ(trace.statements().size(), 2);
}

TEST_F(TextMessageCacheTest, WritesTheTableRefusesLeaveEverythingAsItWas)
{
    loadAll();
    // The text gives sizes, not contents, which is why expectCacheAnswersTheTable() follows at the
    // end.
    const QString loaded = messages()->toString();
    LogCapture log;
    StatementTrace trace(database());

    // Id 1 is taken; user, room, time and text all differ, so any part of it that got through
    // would show up in the comparisons.
    messages()->insertTextMessage(message(1, 2, 2, 999, QStringLiteral("other")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("TextMessage already exists in database.")));
    messages()->updateTextMessage(message(7, 1, 1, 999));
    messages()->deleteTextMessageByTextMessageId(7);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({QStringLiteral("TextMessage already exists in database."),
                           QStringLiteral("TextMessage not found in database."),
                           QStringLiteral("TextMessage not found in database.")}));
    // The refusal comes before any write statement is sent, not from a constraint of the table.
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("INSERT")) + trace.countStartingWith(QStringLiteral("UPDATE"))
                  + trace.countStartingWith(QStringLiteral("DELETE")),
              0);
    EXPECT_EQ(messages()->toString(), loaded);
    EXPECT_EQ(dao()->findTextMessageByTextMessageId(1), message(1, 1, 1, 101));
    expectCacheAnswersTheTable();
}

TEST_F(TextMessageCacheTest, WritesPatchTheHeldRoomsAndDropTheirChecksums)
{
    loadAll();
    StatementTrace trace(database());

    // User 3 is new to room 1, so the held map gains 4 and the held author set gains 3.
    messages()->insertTextMessage(message(4, 3, 1, 404));
    EXPECT_EQ(pairsOf(messages()->textMessageIdToLastModifiedMap(1)), Pairs({{1, 101}, {2, 202}, {4, 404}}));
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(1), FlatSet<qint64>({1, 3}));

    // An update in place keeps the map in step; a move patches both rooms and drops both checksums.
    messages()->updateTextMessage(message(2, 1, 1, 222, QStringLiteral("edited")));
    EXPECT_EQ(pairsOf(messages()->textMessageIdToLastModifiedMap(1)), Pairs({{1, 101}, {2, 222}, {4, 404}}));
    // Makes sure that room 2 holds a checksum, so that the 0 below shows that the move dropped it.
    messages()->textMessageSummaryChecksum(2, 1);
    messages()->updateTextMessage(message(4, 3, 2, 444));
    // The one held message is 1, from loadAll(); the updates of 2 and 4 add no copies. Of two
    // author sets one is left: a move can take an author's last message out of the old room, which
    // the set alone cannot tell.
    EXPECT_EQ(messages()->toString(),
              QStringLiteral("TextMessageCache[m_textMessageHash.size()=1, m_textMessageIdToLastModifiedCache.size()=2, "
                             "m_unreadTextMessagesSummaryCache.size()=1, m_textMessageSummaryChecksumCache.size()=0, "
                             "m_userIdsByRoomIdCache.size()=1, m_discussionChartCache.size()=2, "
                             "m_issueChartCache.size()=1]"));
    trace.clear();
    EXPECT_EQ(pairsOf(messages()->textMessageIdToLastModifiedMap(1)), Pairs({{1, 101}, {2, 222}}));
    // Room 2 now holds 3 and 4; the range 4 to 9 is cut from the held map, without a statement.
    EXPECT_EQ(pairsOf(messages()->textMessageIdToLastModifiedMap(2, EntityIdRange(4, 9))), Pairs({{4, 444}}));
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 1), pagedChecksum({{1, 101}, {2, 222}}, 1));
    EXPECT_EQ(messages()->textMessageSummaryChecksum(2, 1), pagedChecksum({{3, 303}, {4, 444}}, 1));
    // Computed from the held maps.
    EXPECT_TRUE(trace.statements().isEmpty()) << qPrintable(trace.statements().join(QLatin1Char('\n')));

    messages()->deleteTextMessageByTextMessageId(2);
    EXPECT_EQ(pairsOf(messages()->textMessageIdToLastModifiedMap(1)), Pairs({{1, 101}}));
    expectCacheAnswersTheTable();
}

TEST_F(TextMessageCacheTest, ReadMarksDropTheCopiesOnlyAndKeepTheChecksums)
{
    loadAll();
    const QByteArray checksum = messages()->textMessageSummaryChecksum(1, 1);
    // Written as room and unread ids: 1 and 2 in room 1, 3 in room 2. User 1's own messages count
    // as unread too until they are marked.
    EXPECT_EQ(describe(messages()->unreadTextMessagesSummaryByUserId(1)), QStringLiteral("1:1,2 2:3"));

    messages()->setTextMessageReadTimestampsByTextMessageIds({1, 3}, 1, 500);
    EXPECT_EQ(describe(messages()->unreadTextMessagesSummaryByUserId(1)), QStringLiteral("1:2"));
    // Message 1 was marked above, so only 2 is newly marked and returned.
    EXPECT_EQ(messages()->setReadTimestampsForUnreadTextMessagesInRoom(1, 1, 600), FlatSet<qint64>({2}));
    EXPECT_EQ(describe(messages()->unreadTextMessagesSummaryByUserId(1)), QString());
    // The read marks are part of the message, so the held copy of message 1 is out of date and has
    // to go; the next find reads it again.
    EXPECT_TRUE(messages()->toString().contains(QStringLiteral("m_textMessageHash.size()=0")));
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(1).properties().textMessageReadTimestamps().contains(1));

    StatementTrace trace(database());
    // Marking as read does not touch the last-modified times from which the checksum is made, so
    // neither it nor the room's map needs another read.
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 1), checksum);
    EXPECT_TRUE(trace.statements().isEmpty());
    expectCacheAnswersTheTable();
}

TEST_F(TextMessageCacheTest, BulkDeletionsEmptyEverySubCache)
{
    struct Case
    {
        const char* what;
        std::function<void()> deletion;
    };
    // The cases share one table and run in this order: room 2 loses message 3, a range is cut from
    // room 1, and the last case takes what user 1 has left. That is why the count at the end is 0.
    const QList<Case> cases{
        {"by room", [&] { messages()->deleteTextMessagesByRoomId(2); }},
        {"by range", [&] { messages()->deleteTextMessagesByRoomIdAndTextMessageIdRange(1, EntityIdRange(2, 2)); }},
        {"by user", [&] { messages()->deleteTextMessagesByUserId(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has emptied the cache, so each one loads it anew; otherwise the check
        // for emptiness would prove nothing.
        loadAll();
        c.deletion();
        EXPECT_EQ(messages()->toString(), kEmptyTextMessageCache);
        expectCacheAnswersTheTable();
    }
    EXPECT_EQ(dao()->textMessageCount(), 0);
}

// A row that does not read back as written (here changed by a trigger) leaves no cached content
// from before the write.
TEST_F(TextMessageCacheTest, WritesTheTableDoesNotConfirm)
{
    loadAll();
    // The update writes 111 and the trigger turns it into 1, so the row read back differs from the
    // one written. The condition on 1 leaves the trigger's own update nothing more to change.
    database()->exec(QStringLiteral("CREATE TRIGGER CHANGE_TEXT AFTER UPDATE ON TEXT_MESSAGE BEGIN "
                                    "UPDATE TEXT_MESSAGE SET LAST_MODIFIED_UTC_MILLIS = 1 "
                                    "WHERE TEXT_MESSAGE_ID = NEW.TEXT_MESSAGE_ID AND LAST_MODIFIED_UTC_MILLIS != 1; END"));
    LogCapture log;
    messages()->updateTextMessage(message(1, 1, 2, 111));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Could not update TextMessage in database.")));
    EXPECT_EQ(messages()->toString(), kEmptyTextMessageCache);
    expectCacheAnswersTheTable();
    // The update is reported as failed but its row stays: message 1 is now in room 2 with time 1.
    // Content held from before would be wrong for both rooms, hence the empty cache.
    EXPECT_EQ(pairsOf(messages()->textMessageIdToLastModifiedMap(2)), Pairs({{1, 1}, {3, 303}}));

    loadAll();
    const QString loaded = messages()->toString();
    // The new row is gone before it can be read back. The table is then as it was before the
    // insert, so here the held content stays valid and is kept.
    database()->exec(QStringLiteral("CREATE TRIGGER TAKE_BACK AFTER INSERT ON TEXT_MESSAGE BEGIN "
                                    "DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = NEW.TEXT_MESSAGE_ID; END"));
    messages()->insertTextMessage(message(5, 1, 1, 505));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Could not insert TextMessage into database")));
    EXPECT_EQ(messages()->toString(), loaded);
    expectCacheAnswersTheTable();
}

TEST_F(TextMessageCacheTest, AuthorsFollowNewMessagesAndAreReadAgainAfterADeleteOrMove)
{
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(1), FlatSet<qint64>({1}));
    StatementTrace trace(database());
    // The room's author set is held by now, so user 2 is added to it; the edit within the room
    // leaves it as it is.
    messages()->insertTextMessage(message(4, 2, 1, 404));
    messages()->updateTextMessage(message(4, 2, 1, 405, QStringLiteral("edited")));
    trace.clear();
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(1), FlatSet<qint64>({1, 2}));
    EXPECT_TRUE(trace.statements().isEmpty());

    // User 2's only message in room 1 moves to room 2, then the other one there is deleted. Room 1
    // must lose the author, while room 2 must keep it because of message 4.
    messages()->updateTextMessage(message(4, 2, 2, 406));
    messages()->deleteTextMessageByTextMessageId(3);
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(1), FlatSet<qint64>({1}));
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(2), FlatSet<qint64>({2}));
}

// A room's first write after a start must not read the room: its cost would grow with the room.
TEST_F(TextMessageCacheTest, AWriteIntoARoomNothingIsHeldOfReadsNoneOfTheRoomsMessages)
{
    // Nothing is loaded first: with a held room the writes would patch it and the test would say
    // nothing about a first write.
    StatementTrace trace(database());
    messages()->insertTextMessage(message(4, 3, 1, 404));
    messages()->updateTextMessage(message(4, 3, 1, 405, QStringLiteral("edited")));
    QStringList roomReads;
    for (const QString& statement : trace.statements()) {
        // Selects by message id do not name ROOM_ID, so the writes may still check their single
        // row.
        if (statement.contains(QStringLiteral("FROM TEXT_MESSAGE")) && statement.contains(QStringLiteral("ROOM_ID")))
            roomReads.append(statement);
    }
    EXPECT_TRUE(roomReads.isEmpty()) << qPrintable(roomReads.join(QLatin1Char('\n')));
    // Read whole on first use, the new message's author included.
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(1), FlatSet<qint64>({1, 3}));
    expectCacheAnswersTheTable();
}

TEST_F(TextMessageCacheTest, AChecksumIsComputedOncePerRoomAndPageSizeAndTheSizesAreBounded)
{
    StatementTrace trace(database());
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 1), pagedChecksum({{1, 101}, {2, 202}}, 1));
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 1), pagedChecksum({{1, 101}, {2, 202}}, 1));
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 2), pagedChecksum({{1, 101}, {2, 202}}, 2));
    EXPECT_EQ(trace.statements().size(), 1);  // the room's map, once

    // Sizes 1 and 2 are held already, so the loop ends with one page size more than a room may
    // keep.
    for (int pageSize = 3; pageSize <= TextMessageSummaryChecksumCache::kMaxPageSizesPerRoom + 1; ++pageSize)
        messages()->textMessageSummaryChecksum(1, pageSize);
    ArgList saved;
    ASSERT_TRUE(ArgList::fromByteArray(messages()->toByteArray(), &saved));
    QByteArray checksums;
    // The page sizes held are read from the saved form, whose part 2 is a nested hash: room id,
    // then page size, then checksum.
    ASSERT_TRUE(saved.getByteArray(2, &checksums));
    QHash<qint64, QHash<qint64, QByteArray>> hash;
    ASSERT_TRUE(storage_cache_impl::StorageCacheUtil::fromByteArray(checksums, &hash));
    EXPECT_EQ(hash.value(1).size(), TextMessageSummaryChecksumCache::kMaxPageSizesPerRoom);
    // Size 1 came first and is the one dropped, although it was asked for twice.
    EXPECT_FALSE(hash.value(1).contains(1));
    EXPECT_EQ(hash.value(1).value(2), pagedChecksum({{1, 101}, {2, 202}}, 2));
}

TEST_F(TextMessageCacheTest, SavedForm)
{
    loadAll();
    // A second page size for room 1; the checksum size below stays 2, as it counts rooms.
    messages()->textMessageSummaryChecksum(1, 5);
    const QByteArray bytes = messages()->toByteArray();
    messages()->clear();
    ASSERT_TRUE(messages()->fromByteArray(bytes));
    // Unread summaries, checksums and discussion charts come back; messages, id maps, author sets
    // and issue charts are not restored and are read from the table when next needed.
    EXPECT_EQ(messages()->toString(),
              QStringLiteral("TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
                             "m_unreadTextMessagesSummaryCache.size()=1, m_textMessageSummaryChecksumCache.size()=2, "
                             "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=2, "
                             "m_issueChartCache.size()=0]"));
    StatementTrace trace(database());
    EXPECT_EQ(messages()->textMessageSummaryChecksum(1, 5), pagedChecksum({{1, 101}, {2, 202}}, 5));
    // The room's map is not held after the restore, so without the saved checksum this would have
    // cost a statement.
    EXPECT_TRUE(trace.statements().isEmpty());

    // Parts 0 and 1 are there and valid; the read stops at the missing part 2.
    ArgList twoParts;
    twoParts.appendByteArray(QByteArray());
    twoParts.appendByteArray(QByteArray());
    ArgList badChecksums;
    // Three parts this time, so the read gets as far as the checksums and fails on their content.
    for (const QByteArray& part : {QByteArray(), QByteArray(), QByteArray("\x05")})
        badChecksums.appendByteArray(part);
    LogCapture log;
    EXPECT_FALSE(messages()->fromByteArray(twoParts.data()));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Cannot read QByteArray by index 2")));
    EXPECT_FALSE(messages()->fromByteArray(badChecksums.data()));
}
