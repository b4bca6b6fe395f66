/*
 * Tests the text message DAO against a fixed set of nine messages in three rooms: storing and
 * deleting, lookups and paging, issue and discussion charts, checksums and read marks. SetUp()
 * adds the users, rooms and relations first and then inserts kRows. Results are mostly turned into
 * short texts such as "2,5,9", so that a table of cases can list the expected values next to the
 * calls. Some tests write damaged or special rows straight through SQL, and others use
 * StatementTrace to check which statements a call sends. A change to kRows shifts the expected
 * values in nearly every test.
 */
#include "LogCapture.h"
#include "StorageTestSupport.h"

#include <functional>

using storage_test::describe;
using storage_test::idsOf;
using storage_test::pagedChecksum;
using storage_test::pairsOf;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using test_support::LogCapture;

namespace {

using Pairs = QList<QPair<qint64, qint64>>;

// One message in short form; text and markup type are filled in by message(). A parentId of 0
// marks a top-level message, any other value the message it comments on.
struct Row
{
    qint64 id;
    qint64 userId;
    qint64 roomId;
    qint64 parentId;
    TextMessageType type;
    qint64 createdUtcMillis;
    qint64 lastModifiedUtcMillis;
    std::function<void(TextMessageProperties*)> setUp;
};

// Builds equal messages from equal rows, so a test can compare a stored message with message(row).
// The text holds the id and a character outside ASCII, which would expose a wrong encoding.
TextMessage message(const Row& row)
{
    TextMessageProperties properties;
    // An empty setUp leaves the default properties; calling an empty std::function would throw.
    if (row.setUp)
        row.setUp(&properties);
    return TextMessage(row.id, row.userId, row.roomId, row.parentId, row.type, TextMarkupType::TextMarkdown,
                       QStringLiteral("text %1 \xe2\x9c\x93").arg(row.id), properties, row.createdUtcMillis,
                       row.lastModifiedUtcMillis);
}

std::function<void(TextMessageProperties*)> issue(IssueStatus status, const FlatSet<qint64>& assignees)
{
    // Captures by value, because the function is kept in kRows long after the assignees passed by
    // reference are gone.
    return [=](TextMessageProperties* p) {
        p->setIssueStatus(status);
        p->setIssueAssignees(assignees);
    };
}

std::function<void(TextMessageProperties*)> readBy(qint64 userId, qint64 readUtcMillis)
{
    return [=](TextMessageProperties* p) { p->textMessageReadTimestamps().insert(userId, readUtcMillis); };
}

// Room 1 holds two discussions under message 2; users 1 and 2 belong to room 1, user 1 to room 2.
const QList<Row> kRows{
    {1, 1, 1, 0, TextMessageType::Regular, 1000, 1001, {}},
    {2, 2, 1, 0, TextMessageType::Issue, 2000, 2101,
     [](TextMessageProperties* p) {
         // The helper returns a function, which is applied to the same properties at once so that
         // more can be set on top of it.
         issue(IssueStatus::ToDo, {3})(p);
         p->setPriority(TextMessagePriority::High);
         // User 2 has read their own message. This mark is why message 2 is missing from user 2's
         // unread list further down.
         p->textMessageReadTimestamps().insert(2, 2050);
     }},
    {3, 1, 1, 2, TextMessageType::Regular, 2500, 2502,
     [](TextMessageProperties* p) {
         readBy(1, 2600)(p);
         p->textMessageUserReactions().insertReaction(TextMessageUserReaction(QStringLiteral(":)"), 2, 2700));
     }},
    {4, 2, 1, 0, TextMessageType::Meeting, 3000, 3003,
     [](TextMessageProperties* p) { p->setDateTimeDuration(DateTimeDuration(7000, 600)); }},
    {5, 1, 1, 2, TextMessageType::Regular, 3500, 3505, {}},
    {6, 1, 1, 0, TextMessageType::Issue, 4000, 4006, issue(IssueStatus::Backlog, {2})},
    {7, 2, 2, 0, TextMessageType::Issue, 1500, 1507, issue(IssueStatus::ToDo, {})},
    {8, 1, 2, 0, TextMessageType::Regular, 5000, 5008, readBy(1, 5100)},
    {9, 3, 3, 0, TextMessageType::Issue, 6000, 6009, issue(IssueStatus::Done, {1})},
};

// Both ends are included, so range(1, 3) holds 1, 2 and 3; an upside-down range gives an empty
// set.
FlatSet<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> ids;
    for (qint64 id = first; id <= last; ++id)
        ids.append(id);
    return FlatSet<qint64>(ids);
}

class TextMessageDaoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // Makes three users and four rooms. Room 4 gets no message from the fixture and serves as
        // the empty room. They must exist before the relations and messages that refer to them,
        // since foreign keys are enforced.
        addUsersAndRooms(3, 4);
        // User 3 belongs to no room, though they wrote message 9, so membership and authorship can
        // be told apart.
        database()->exec(QStringLiteral("INSERT INTO USER_TO_ROOM_RELATION VALUES (1, 1, x''), (2, 1, x''), (1, 2, x'')"));
        insertFixture();
    }

    void insertFixture()
    {
        for (const Row& row : kRows)
            dao()->insertTextMessage(message(row));
    }

    void resetFixture()
    {
        // Replaces the messages alone; users, rooms and relations stay as SetUp() made them.
        database()->exec(QStringLiteral("DELETE FROM TEXT_MESSAGE"));
        insertFixture();
    }

    TextMessageDao* dao() const { return m_storage->textMessageDao(); }

    QString storedIds() const
    {
        // The inner query sorts, so the joined ids come in ascending order; an empty table gives
        // an empty text instead of NULL.
        return scalar(QStringLiteral("SELECT ifnull(group_concat(TEXT_MESSAGE_ID), '') FROM (SELECT TEXT_MESSAGE_ID "
                                     "FROM TEXT_MESSAGE ORDER BY 1)"));
    }
    QString storedProperties(qint64 id) const
    {
        // Reads the raw bytes past the DAO, so a test can tell whether a blob was rewritten even
        // when it does not decode.
        return scalar(QStringLiteral("SELECT hex(PROPERTIES) FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = %1").arg(id));
    }
};

}  // namespace

TEST_F(TextMessageDaoTest, MessagesRoundTripWithEveryColumn)
{
    for (const Row& row : kRows)
        EXPECT_EQ(dao()->findTextMessageByTextMessageId(row.id), message(row)) << row.id;
    // An unknown id gives a null message, not an exception.
    EXPECT_TRUE(dao()->findTextMessageByTextMessageId(99).isNull());
    EXPECT_EQ(dao()->textMessageCount(), 9);
    // The text is stored as bytes, so SQL that compares this column with a text literal would not
    // match it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(TEXT_MESSAGE_TEXT) FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 1")),
              QStringLiteral("blob"));

    // An update rewrites every column but the id, the creation time included.
    const TextMessage changed(4, 1, 2, 7, TextMessageType::Issue, TextMarkupType::TextCode, QStringLiteral("new"),
                              TextMessageProperties(), 99, 100);
    dao()->updateTextMessage(changed);
    EXPECT_EQ(dao()->findTextMessageByTextMessageId(4), changed);
    // Updating an id that does not exist adds no row and raises no error; the count stays at 9.
    dao()->updateTextMessage(message({42, 1, 1, 0, TextMessageType::Regular, 1, 1, {}}));
    EXPECT_EQ(dao()->textMessageCount(), 9);

    // Inserting never replaces: a taken id fails, and so does an author who does not exist, as
    // user 9 below.
    EXPECT_EQ(thrownMessage([&] { dao()->insertTextMessage(message(kRows.first())); }),
              QStringLiteral("constraint failed"));
    EXPECT_EQ(thrownMessage([&] { dao()->insertTextMessage(message({50, 9, 1, 0, TextMessageType::Regular, 1, 1, {}})); }),
              QStringLiteral("constraint failed"));

    // Puts values into three columns that the DAO cannot turn into a message as they stand.
    // Reading must still return the row, with defaults in their place.
    database()->exec(QStringLiteral("UPDATE TEXT_MESSAGE SET TEXT_MESSAGE_TYPE = 7, TEXT_MARKUP_TYPE = 99, PROPERTIES = "
                                    "x'ff' WHERE TEXT_MESSAGE_ID = 2"));
    LogCapture log;
    const TextMessage bad = dao()->findTextMessageByTextMessageId(2);
    EXPECT_EQ(bad.textMessageType(), TextMessageType::Regular);
    EXPECT_EQ(bad.textMarkupType(), TextMarkupType::TextPlain);
    EXPECT_EQ(bad.properties(), TextMessageProperties());
    // Three columns are damaged, but exactly two critical messages are expected.
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 2);

    database()->exec(QStringLiteral("DELETE FROM TEXT_MESSAGE"));
    EXPECT_EQ(dao()->textMessageCount(), 0);
    // The fixture inserted its ids directly without taking them from the counter, so only the step
    // from one id to the next is checked, not the first value.
    const qint64 first = dao()->nextTextMessageId();
    EXPECT_EQ(dao()->nextTextMessageId(), first + 1);
}

TEST_F(TextMessageDaoTest, DeletesTakeExactlyTheirRows)
{
    struct Case
    {
        const char* name;
        std::function<void(TextMessageDao*)> remove;
        QString remaining;
    };
    // User 1 wrote messages 1, 3, 5, 6 and 8, which leaves 2, 4, 7 and 9. A range applies to its
    // own room only: room 2 has no message from 1 to 6, so that delete takes nothing.
    const QList<Case> cases{
        {"by id", [](TextMessageDao* d) { d->deleteTextMessageByTextMessageId(4); }, "1,2,3,5,6,7,8,9"},
        {"absent id", [](TextMessageDao* d) { d->deleteTextMessageByTextMessageId(40); }, "1,2,3,4,5,6,7,8,9"},
        {"by author", [](TextMessageDao* d) { d->deleteTextMessagesByUserId(1); }, "2,4,7,9"},
        {"by room", [](TextMessageDao* d) { d->deleteTextMessagesByRoomId(1); }, "7,8,9"},
        {"id range, both ends included",
         [](TextMessageDao* d) { d->deleteTextMessagesByRoomIdAndTextMessageIdRange(1, EntityIdRange(2, 5)); },
         "1,6,7,8,9"},
        {"id range of another room",
         [](TextMessageDao* d) { d->deleteTextMessagesByRoomIdAndTextMessageIdRange(2, EntityIdRange(1, 6)); },
         "1,2,3,4,5,6,7,8,9"},
        {"id range upside down",
         [](TextMessageDao* d) { d->deleteTextMessagesByRoomIdAndTextMessageIdRange(1, EntityIdRange(5, 2)); },
         "1,2,3,4,5,6,7,8,9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the full set, so no case depends on what an earlier one deleted.
        resetFixture();
        c.remove(dao());
        EXPECT_EQ(storedIds(), c.remaining);
    }
}

TEST_F(TextMessageDaoTest, LookupsByAuthorRoomAndThread)
{
    struct Case
    {
        const char* name;
        std::function<QString(TextMessageDao*)> run;
        QString expected;
    };
    // Writes a missing message as "null", so such cases fit into the same table of texts.
    const auto idOf = [](const TextMessage& m) { return m.isNull() ? QStringLiteral("null") : QString::number(m.textMessageId()); };
    // The latest messages include comments, such as 5, while previous and next stay within the
    // thread given by the parent id, 0 being the main thread. The limit keeps the messages nearest
    // to the starting id: before 6 the main thread has 1, 2 and 4, and a limit of 2 leaves 2 and
    // 4. Results are ascending in both directions, and the starting id itself is left out.
    const QList<Case> cases{
        {"last of author in room, comments included",
         [&](TextMessageDao* d) { return idOf(d->lastTextMessageByUserIdAndRoomId(1, 1)); }, "6"},
        {"last of author without messages there",
         [&](TextMessageDao* d) { return idOf(d->lastTextMessageByUserIdAndRoomId(3, 1)); }, "null"},
        {"last top-level", [&](TextMessageDao* d) { return idOf(d->lastTopLevelTextMessageInRoom(2)); }, "8"},
        {"last top-level of an empty room",
         [&](TextMessageDao* d) { return idOf(d->lastTopLevelTextMessageInRoom(4)); }, "null"},
        {"all ids", [](TextMessageDao* d) { return idsOf(d->selectAllTextMessageIds()); }, "1,2,3,4,5,6,7,8,9"},
        {"ids of author", [](TextMessageDao* d) { return idsOf(d->selectTextMessageIdsByUserId(2)); }, "2,4,7"},
        {"ids of author in room",
         [](TextMessageDao* d) { return idsOf(d->selectTextMessageIdsByUserIdAndRoomId(1, 2)); }, "8"},
        {"authors in room",
         [](TextMessageDao* d) { return idsOf(d->selectUserIdsWhoCreatedTextMessagesInRoom(1)); }, "1,2"},
        {"latest above 0", [](TextMessageDao* d) { return idsOf(d->selectLatestTextMessagesInRoom(1, 0, 3)); }, "4,5,6"},
        {"latest above 4", [](TextMessageDao* d) { return idsOf(d->selectLatestTextMessagesInRoom(1, 4, 10)); }, "5,6"},
        {"latest above the newest",
         [](TextMessageDao* d) { return idsOf(d->selectLatestTextMessagesInRoom(1, 6, 10)); }, ""},
        {"previous in main thread",
         [](TextMessageDao* d) { return idsOf(d->selectPreviousTextMessagesInRoom(1, 0, 6, 2)); }, "2,4"},
        {"previous in discussion",
         [](TextMessageDao* d) { return idsOf(d->selectPreviousTextMessagesInRoom(1, 2, 6, 10)); }, "3,5"},
        {"previous below the oldest",
         [](TextMessageDao* d) { return idsOf(d->selectPreviousTextMessagesInRoom(1, 0, 1, 5)); }, ""},
        {"next in main thread", [](TextMessageDao* d) { return idsOf(d->selectNextTextMessagesInRoom(1, 0, 1, 2)); }, "2,4"},
        {"next in discussion", [](TextMessageDao* d) { return idsOf(d->selectNextTextMessagesInRoom(1, 2, 3, 5)); }, "5"},
        {"next in another room's thread",
         [](TextMessageDao* d) { return idsOf(d->selectNextTextMessagesInRoom(2, 0, 1, 5)); }, "7,8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(dao()), c.expected);
    }
    // The cases above compare ids only; this one checks that a page carries the whole message.
    // Index 2 of kRows is message 3.
    const TextMessageSet page = dao()->selectPreviousTextMessagesInRoom(1, 2, 6, 10);
    EXPECT_EQ(page.textMessages().first(), message(kRows.at(2)));
}

TEST_F(TextMessageDaoTest, IdSetStatementsRunInChunksOfAtMostFiveThousandAndMergeAscending)
{
    // Ids without a message, here 40, are skipped silently, and the order in which the ids are
    // given does not matter.
    EXPECT_EQ(idsOf(dao()->selectTextMessagesByTextMessageIds({9, 2, 40, 5})), QStringLiteral("2,5,9"));
    EXPECT_EQ(idsOf(dao()->selectTextMessagesByRoomIdsAndTextMessageType({2, 3}, TextMessageType::Issue)),
              QStringLiteral("7,9"));
    EXPECT_EQ(idsOf(dao()->selectTextMessagesByRoomIdsAndTextMessageType({1}, TextMessageType::Meeting)),
              QStringLiteral("4"));
    StatementTrace trace(database());
    EXPECT_TRUE(dao()->selectTextMessagesByTextMessageIds({}).isEmpty());
    EXPECT_TRUE(dao()->selectTextMessagesByRoomIdsAndTextMessageType({}, TextMessageType::Issue).isEmpty());
    // An empty set must not reach the database at all, neither as an empty IN list nor as a query
    // without a filter.
    EXPECT_TRUE(trace.statements().isEmpty());

    // Room 7000 lands in the second chunk of rooms with a lower message id than room 1's new issue.
    database()->exec(QStringLiteral("INSERT INTO ROOM VALUES (7000, 0, 'far', x'', 0, 0)"));
    // Chunks are cut by room id, so message 11 of room 1 is read before message 10 of room 7000.
    // Simply joining the chunks would give 11 before 10.
    dao()->insertTextMessage(message({10, 1, 7000, 0, TextMessageType::Issue, 1, 1, issue(IssueStatus::ToDo, {})}));
    dao()->insertTextMessage(message({11, 1, 1, 0, TextMessageType::Issue, 1, 1, issue(IssueStatus::ToDo, {})}));
    // 5001 is the first id of the second chunk and 11000 falls into the third, so a chunk left out
    // or cut one off would lose a message.
    dao()->insertTextMessage(message({5001, 1, 2, 0, TextMessageType::Regular, 1, 1, {}}));
    dao()->insertTextMessage(message({11000, 1, 2, 0, TextMessageType::Regular, 1, 1, {}}));
    // 12000 ids make three chunks: 1 to 5000, 5001 to 10000 and 10001 to 12000. Most of these ids
    // have no row, which changes nothing in the results.
    const FlatSet<qint64> many = range(1, 12000);
    trace.clear();
    EXPECT_EQ(idsOf(dao()->selectTextMessagesByTextMessageIds(many)), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,5001,11000"));
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (5001,")), 1);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (10001,")), 1);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID IN (")), 3);
    EXPECT_EQ(idsOf(dao()->selectTextMessagesByRoomIdsAndTextMessageType(many, TextMessageType::Issue)),
              QStringLiteral("2,6,7,9,10,11"));
    // The same set now serves as room ids and again needs three statements. The counts do not mix
    // although the trace is not cleared, since each looks for its own start of a statement.
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM TEXT_MESSAGE WHERE ROOM_ID IN (")), 3);
    // The chart is merged over the chunks in the same way: room 7000 and its issue 10 come from
    // the second one.
    EXPECT_EQ(describe(dao()->issueChart(IssueFilter({}, many, {}, {}, {}, {}, false))),
              QStringLiteral("Backlog:6 ToDo:2,7,10,11 Done:9 | rooms 1,2,3,7000 | authors 1,2,3 | assignees 1,2,3"));
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM "
                                                     "TEXT_MESSAGE WHERE TEXT_MESSAGE_TYPE = 256 AND ROOM_ID IN (")),
              3);
}

TEST_F(TextMessageDaoTest, IssueChartsCollectTheIssuesTheFilterMatches)
{
    struct Case
    {
        const char* name;
        IssueFilter filter;
        QString chart;
    };
    // An empty set in the filter means no restriction. An issue matches when at least one of its
    // assignees is listed: {2, 3} takes issue 6 for user 2 and issue 2 for user 3. Issues without
    // assignees are asked for by the flag at the end, as an empty set could not express it. The
    // rooms, authors and assignees in the chart are those of the matching issues.
    const QList<Case> cases{
        {"every room", IssueFilter(), "Backlog:6 ToDo:2,7 Done:9 | rooms 1,2,3 | authors 1,2,3 | assignees 1,2,3"},
        {"rooms", IssueFilter({}, {2, 3}, {}, {}, {}, {}, false), "ToDo:7 Done:9 | rooms 2,3 | authors 2,3 | assignees 1"},
        {"author", IssueFilter({2}, {}, {}, {}, {}, {}, false), "ToDo:2,7 | rooms 1,2 | authors 2 | assignees 3"},
        {"assignees", IssueFilter({}, {}, {2, 3}, {}, {}, {}, false),
         "Backlog:6 ToDo:2 | rooms 1 | authors 1,2 | assignees 2,3"},
        {"unassigned only", IssueFilter({}, {}, {}, {}, {}, {}, true), "ToDo:7 | rooms 2 | authors 2 | assignees "},
        {"status in a room", IssueFilter({}, {1}, {}, {}, {IssueStatus::ToDo}, {}, false),
         "ToDo:2 | rooms 1 | authors 2 | assignees 3"},
        {"room without issues", IssueFilter({}, {4}, {}, {}, {}, {}, false), " | rooms  | authors  | assignees "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(dao()->issueChart(c.filter)), c.chart);
    }
    StatementTrace trace(database());
    dao()->issueChart(IssueFilter());
    dao()->issueChart(IssueFilter({}, {2, 3}, {}, {}, {}, {}, false));
    // The room filter narrows the query itself. Status and assignees are kept inside PROPERTIES,
    // so that column is fetched along with the ids. The texts are compared exactly, spaces
    // included.
    EXPECT_EQ(trace.statements(),
              (QStringList{"SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE "
                           "TEXT_MESSAGE_TYPE = 256 ORDER BY TEXT_MESSAGE_ID ASC",
                           "SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PROPERTIES FROM TEXT_MESSAGE WHERE "
                           "TEXT_MESSAGE_TYPE = 256 AND ROOM_ID IN (2,3)  ORDER BY TEXT_MESSAGE_ID ASC"}));
}

TEST_F(TextMessageDaoTest, LastModifiedMapsAndPagedChecksumsAgainstAnIndependentSha1)
{
    // Pairs of message id and last-modified time, in ascending id order, comments included.
    const Pairs room1{{1, 1001}, {2, 2101}, {3, 2502}, {4, 3003}, {5, 3505}, {6, 4006}};
    EXPECT_EQ(pairsOf(dao()->textMessageIdToLastModifiedMap(1)), room1);
    // A range includes both ends: 2 to 4 gives three entries, which are those from index 1 of
    // room1.
    EXPECT_EQ(pairsOf(dao()->textMessageIdToLastModifiedMap(1, EntityIdRange(2, 4))), room1.mid(1, 3));
    EXPECT_EQ(pairsOf(dao()->textMessageIdToLastModifiedMap(2, EntityIdRange(1, 100))), (Pairs{{7, 1507}, {8, 5008}}));
    // An upside-down range and a default one both select nothing, rather than the whole room.
    EXPECT_TRUE(dao()->textMessageIdToLastModifiedMap(1, EntityIdRange(4, 2)).isEmpty());
    EXPECT_TRUE(dao()->textMessageIdToLastModifiedMap(1, EntityIdRange()).isEmpty());
    EXPECT_TRUE(dao()->textMessageIdToLastModifiedMap(4).isEmpty());

    // 100 exceeds the six messages and gives a single page; 0 is treated as a page size of 1,
    // which is why the expected value uses qMax().
    for (int pageSize : {4, 1, 0, 100}) {
        SCOPED_TRACE(pageSize);
        EXPECT_EQ(dao()->textMessageSummaryChecksum(1, pageSize), pagedChecksum(room1, qMax(pageSize, 1)));
        // A room without messages gives the SHA-1 of no bytes, whatever the page size.
        EXPECT_EQ(dao()->textMessageSummaryChecksum(4, pageSize), QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1));
    }

    // A read mark leaves the maps and checksums alone; a new last-modified time changes them.
    const QByteArray before = dao()->textMessageSummaryChecksum(1, 4);
    // Read marks are kept in the properties and do not touch the last-modified time. If they did,
    // reading a message would make it look changed.
    dao()->setTextMessageReadTimestampsByTextMessageIds({1, 5}, 3, 9000);
    EXPECT_EQ(dao()->textMessageSummaryChecksum(1, 4), before);
    EXPECT_EQ(pairsOf(dao()->textMessageIdToLastModifiedMap(1)), room1);
    TextMessage changed = dao()->findTextMessageByTextMessageId(5);
    changed.setLastModifiedUtcMillis(3506);
    dao()->updateTextMessage(changed);
    Pairs room1Changed = room1;
    // Index 4 is message 5. A single millisecond more must already change the checksum.
    room1Changed[4].second = 3506;
    EXPECT_EQ(dao()->textMessageSummaryChecksum(1, 4), pagedChecksum(room1Changed, 4));
    EXPECT_NE(dao()->textMessageSummaryChecksum(1, 4), before);
}

TEST_F(TextMessageDaoTest, UnreadSummariesAndReadMarks)
{
    struct Case
    {
        qint64 userId;
        QString unread;
    };
    // Own messages count as unread; user 3 belongs to no room.
    for (const Case& c : QList<Case>{{1, "1:1,2,4,5,6 2:7"}, {2, "1:1,3,4,5,6"}, {3, ""}}) {
        SCOPED_TRACE(c.userId);
        const UnreadTextMessagesSummary summary = dao()->unreadTextMessagesSummaryByUserId(c.userId);
        // A user without rooms gets an empty summary that still carries their id, not a null one.
        EXPECT_FALSE(summary.isNull());
        EXPECT_EQ(summary.userId(), c.userId);
        EXPECT_EQ(describe(summary), c.unread);
    }

    StatementTrace trace(database());
    dao()->setTextMessageReadTimestampsByTextMessageIds({}, 1, 9000);
    EXPECT_TRUE(trace.statements().isEmpty());

    // Id 40 does not exist; it is passed over and, as the stored ids show below, no row is made
    // for it.
    dao()->setTextMessageReadTimestampsByTextMessageIds({2, 40}, 1, 9000);
    dao()->setTextMessageReadTimestampsByTextMessageIds({2}, 1, 9500);
    TextMessageProperties expected = message(kRows.at(1)).properties();
    // The second mark replaced the first, so 9500 stands alone for user 1, and the mark of user 2
    // made by the fixture is kept.
    expected.textMessageReadTimestamps().insert(1, 9500);
    EXPECT_EQ(dao()->findTextMessageByTextMessageId(2).properties(), expected);
    EXPECT_EQ(dao()->findTextMessageByTextMessageId(2).lastModifiedUtcMillis(), 2101);
    EXPECT_EQ(storedIds(), QStringLiteral("1,2,3,4,5,6,7,8,9"));
    EXPECT_EQ(describe(dao()->unreadTextMessagesSummaryByUserId(1)), QStringLiteral("1:1,4,5,6 2:7"));

    // Returns the ids it has just marked. Message 2 was marked above and message 3 by the fixture,
    // so both are left out.
    EXPECT_EQ(idsOf(dao()->setReadTimestampsForUnreadTextMessagesInRoom(1, 1, 9900)), QStringLiteral("1,4,5,6"));
    EXPECT_EQ(describe(dao()->unreadTextMessagesSummaryByUserId(1)), QStringLiteral("2:7"));
    // A message already read keeps its first time, 2600, instead of getting the new 9900.
    EXPECT_EQ(dao()->findTextMessageByTextMessageId(3).properties().textMessageReadTimestamps().userIdToReadUtcMillisMap(),
              (QMap<qint64, qint64>{{1, 2600}}));
    EXPECT_EQ(dao()->findTextMessageByTextMessageId(6).properties().textMessageReadTimestamps().userIdToReadUtcMillisMap(),
              (QMap<qint64, qint64>{{1, 9900}}));
    trace.clear();
    EXPECT_TRUE(dao()->setReadTimestampsForUnreadTextMessagesInRoom(1, 1, 9999).isEmpty());
    // With nothing left unread in the room no row is written again.
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("UPDATE")), 0);
}

TEST_F(TextMessageDaoTest, AReadMarkLeavesAMessageWhosePropertiesDoNotDecodeAlone)
{
    // Two different cases: bytes that do not decode in message 4, and no properties at all in
    // message 5.
    database()->exec(QStringLiteral("UPDATE TEXT_MESSAGE SET PROPERTIES = x'ff01' WHERE TEXT_MESSAGE_ID = 4"));
    database()->exec(QStringLiteral("UPDATE TEXT_MESSAGE SET PROPERTIES = NULL WHERE TEXT_MESSAGE_ID = 5"));
    const QString properties1 = storedProperties(1);
    {
        // The capture ends with this block, so the one further down starts empty and counts its
        // own messages only.
        LogCapture log;
        dao()->setTextMessageReadTimestampsByTextMessageIds({4, 5}, 2, 9000);
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  QStringList{"Cannot decode the PROPERTIES of the text message, read timestamp not stored; "
                              "textMessageId: 4"});
    }
    // Storing a mark means writing the whole properties back. Had the failed decoding been taken
    // for defaults, the original bytes would have been overwritten.
    EXPECT_EQ(storedProperties(4), QStringLiteral("FF01"));
    // No properties at all decode to the defaults, which lose nothing.
    EXPECT_TRUE(dao()->findTextMessageByTextMessageId(5).properties().textMessageReadTimestamps().contains(2));

    LogCapture log;
    // User 2 has 1, 3, 4 and 6 unread, as 5 was marked above. Message 4 cannot take the mark, so
    // it is missing from the returned ids and one error is logged.
    EXPECT_EQ(idsOf(dao()->setReadTimestampsForUnreadTextMessagesInRoom(1, 2, 9100)), QStringLiteral("1,3,6"));
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
    EXPECT_EQ(storedProperties(4), QStringLiteral("FF01"));
    // Message 1 did get its mark, so one unreadable message does not stop the others in the same
    // call.
    EXPECT_NE(storedProperties(1), properties1);
    // Message 4 holds no readable mark and therefore goes on counting as unread.
    EXPECT_EQ(describe(dao()->unreadTextMessagesSummaryByUserId(2)), QStringLiteral("1:4"));
}

TEST_F(TextMessageDaoTest, DiscussionChartsGroupCommentsUnderTheirParents)
{
    // A comment in room 1 whose parent, message 8, lies in room 2.
    dao()->insertTextMessage(message({10, 1, 1, 8, TextMessageType::Regular, 7000, 7000, {}}));
    const DiscussionChart chart = dao()->discussionChartByRoomId(1);
    // Message 10 is grouped under 8 although 8 is not among the room's top-level ids and has no
    // creation time in the chart. Code that walks the groups cannot count on finding each parent
    // in the same chart.
    EXPECT_EQ(chart, DiscussionChart(1, {1, 2, 4, 6}, {{2, {3, 5}}, {8, {10}}},
                                     {{1, 1000}, {2, 2000}, {3, 2500}, {4, 3000}, {5, 3500}, {6, 4000}, {10, 7000}}));
    EXPECT_EQ(dao()->discussionChartByRoomId(4), DiscussionChart(4, {}, {}, {}));
}

TEST_F(TextMessageDaoTest, TopLevelIdRangeOfAHalfOpenTimeRangeLooksOnlyInsideTheRange)
{
    // Room 4: message 24 was made after a clock step back, message 22 is a comment.
    const QList<Row> room4{
        {20, 1, 4, 0, TextMessageType::Regular, 100, 100, {}}, {21, 1, 4, 0, TextMessageType::Regular, 200, 200, {}},
        {22, 1, 4, 21, TextMessageType::Regular, 250, 250, {}}, {23, 1, 4, 0, TextMessageType::Regular, 300, 300, {}},
        {24, 1, 4, 0, TextMessageType::Regular, 50, 50, {}},   {25, 1, 4, 0, TextMessageType::Regular, 400, 400, {}},
    };
    // Added to the fixture, whose nine messages leave room 4 empty, so the room holds exactly
    // these six.
    for (const Row& row : room4)
        dao()->insertTextMessage(message(row));
    struct Case
    {
        qint64 from;
        qint64 to;
        EntityIdRange expected;
    };
    // The start of a time range is included and its end is not: 100 to 301 takes 20, 21 and 23,
    // while 300 to 400 leaves out message 25, made at 400. The result runs from the lowest to the
    // highest matching id. Comments do not count, so 250 to 251, which holds only message 22,
    // gives an empty range.
    const QList<Case> cases{
        {100, 301, EntityIdRange(20, 23)},
        {300, 400, EntityIdRange(23, 23)},
        // Not (20, 24): message 24 was created before the range.
        {100, 300, EntityIdRange(20, 21)},
        {0, 100, EntityIdRange(24, 24)},
        {401, 500, EntityIdRange()},
        {260, 290, EntityIdRange()},
        {250, 251, EntityIdRange()},
        {0, 0, EntityIdRange()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.from).arg(c.to).toStdString());
        EXPECT_EQ(dao()->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(4, TimeRange(c.from, c.to)), c.expected);
    }
    // The same with the fixture's room 1: messages 1 and 2 were made at 1000 and 2000, so an end
    // of 2001 just takes in the second.
    EXPECT_EQ(dao()->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(1, TimeRange(1000, 2001)),
              EntityIdRange(1, 2));

    // Clearing the history of 100..300 keeps what was made outside it.
    dao()->deleteTextMessagesByRoomIdAndTextMessageIdRange(
        4, dao()->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(4, TimeRange(100, 300)));
    // The range came out as 20 to 21, so those two are gone. Message 22 stays although its parent
    // 21 was deleted, because the delete goes by id alone and takes no comments along.
    EXPECT_EQ(idsOf(dao()->selectLatestTextMessagesInRoom(4, 0, 10)), QStringLiteral("22,23,24,25"));
}
