/*
 * Checks the reading side of the text message engine, and the read times that users leave on
 * messages. Most tests start from the same six messages in two rooms, whose ids rise with their
 * times, so an expected answer can be worked out from the ids. The queries are checked for their
 * order, their limits and their answers to unknown ids. The read-time tests also watch the stored
 * records, the queued local data items, the event lines and the log, because one call can touch
 * several of these.
 */
#include "EngineError.h"
#include "LogCapture.h"
#include "TextMessageEngineFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using engine_test::TextMessageEngineTest;
using stored_rows::quoted;
using stored_rows::message;
using test_support::LogCapture;

namespace {

// Keeps the order in which the set is iterated, so comparing with a list checks the order of an
// answer as well as its content.
QList<qint64> idsOf(const TextMessageSet& textMessages)
{
    QList<qint64> ids;
    for (const TextMessage& textMessage : textMessages)
        ids.append(textMessage.textMessageId());
    return ids;
}

// This text reaches the log without the quotes that quoted() puts round the other expected
// messages, so it is compared as it stands.
const QString kNotRelated = QStringLiteral(
    "Cannot set read timestamp because the reader is not related to the room in which the text message is located.");

// Room 10: 1 top (user 1) with comments 2 (user 2) and 3 (user 1); 4 top (user 2) with comment
// 5 (user 1). Room 20: 6 top (user 2).
class TextMessageQueryTest : public TextMessageEngineTest
{
protected:
    // The base set-up must run first, as store() works on what it prepares. The arguments of
    // message() are id, user, room, parent (0 for a top-level message) and time. The time is id *
    // 100, which later tests rely on to see whether a record was touched.
    void SetUp() override
    {
        TextMessageEngineTest::SetUp();
        store(message(1, 1, 10, 0, 100));
        store(message(2, 2, 10, 1, 200));
        store(message(3, 1, 10, 1, 300));
        store(message(4, 2, 10, 0, 400));
        store(message(5, 1, 10, 4, 500));
        store(message(6, 2, 20, 0, 600));
    }
};

}  // namespace

TEST_F(TextMessageQueryTest, PreviousAndLastMessages)
{
    EXPECT_TRUE(messages()->findPreviousTextMessageInRoom(1).isNull());
    // The previous message is sought in the whole room, not in one thread: 3 is a comment on 1,
    // yet it comes right before the top-level message 4.
    EXPECT_EQ(messages()->findPreviousTextMessageInRoom(4).textMessageId(), 3);  // a comment
    EXPECT_EQ(messages()->findPreviousTextMessageInRoom(2).textMessageId(), 1);
    EXPECT_TRUE(messages()->findPreviousTextMessageInRoom(6).isNull());  // first of its room
    // An unknown id gives a null message, the same answer as for the first message of a room.
    EXPECT_TRUE(messages()->findPreviousTextMessageInRoom(99).isNull());

    EXPECT_EQ(messages()->lastTextMessageByRoomId(10).textMessageId(), 5);
    EXPECT_TRUE(messages()->lastTextMessageByRoomId(30).isNull());
    EXPECT_EQ(messages()->lastTextMessageByUserIdAndRoomId(2, 10).textMessageId(), 4);
    // Message 5 is newer but is a comment on 4, so it does not count here, while
    // lastTextMessageByRoomId above does return it.
    EXPECT_EQ(messages()->lastTopLevelTextMessageInRoom(10).textMessageId(), 4);

    // User 1's newer comments 3 and 5 are skipped.
    EXPECT_EQ(messages()->lastTextMessageInMainThreadByUserIdAndRoomId(1, 10).textMessageId(), 1);
    EXPECT_TRUE(messages()->lastTextMessageInMainThreadByUserIdAndRoomId(3, 10).isNull());

    // A discussion is the top-level message together with its comments. User 1 wrote both 1 and 3
    // in this one, so the next line expects the newer 3.
    EXPECT_EQ(messages()->lastTextMessageInDiscussionByUserIdAndParentTextMessageId(2, 1).textMessageId(), 2);
    EXPECT_EQ(messages()->lastTextMessageInDiscussionByUserIdAndParentTextMessageId(1, 1).textMessageId(), 3);
    // User 2 wrote the top-level message 4 but no comment on it.
    EXPECT_EQ(messages()->lastTextMessageInDiscussionByUserIdAndParentTextMessageId(2, 4).textMessageId(), 4);
    EXPECT_EQ(messages()->lastTextMessageInDiscussionByUserIdAndParentTextMessageId(2, 6).textMessageId(), 6);
    // User 3 wrote neither the top-level message nor a comment, so there is nothing to fall back
    // on.
    EXPECT_TRUE(messages()->lastTextMessageInDiscussionByUserIdAndParentTextMessageId(3, 1).isNull());
}

TEST_F(TextMessageQueryTest, DiscussionHelpers)
{
    LogCapture log;
    EXPECT_EQ(messages()->discussionTextMessageIdsByTopLevelTextMessageId(1), (FlatSet<qint64>{2, 3}));
    // A top-level message without comments is a normal case: the answer is empty and nothing is
    // logged, as the log count below confirms.
    EXPECT_EQ(messages()->discussionTextMessageIdsByTopLevelTextMessageId(6), FlatSet<qint64>());
    // The author of the top-level message counts only when he commented.
    EXPECT_EQ(messages()->discussionUserIdsByTopLevelTextMessageId(1), (FlatSet<qint64>{1, 2}));
    // User 2 wrote message 4 and user 1 wrote its comment 5, so user 1 alone is expected.
    EXPECT_EQ(messages()->discussionUserIdsByTopLevelTextMessageId(4), FlatSet<qint64>{1});
    EXPECT_EQ(log.count(), 0);

    // Message 2 exists but is itself a comment. The answer is empty as for message 6, but this
    // time a critical line tells the caller that the id was of the wrong kind.
    EXPECT_EQ(messages()->discussionTextMessageIdsByTopLevelTextMessageId(2), FlatSet<qint64>());
    EXPECT_EQ(messages()->discussionUserIdsByTopLevelTextMessageId(99), FlatSet<qint64>());
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{quoted(QStringLiteral("Top level TextMessage expected by textMessageId=2.")),
                           quoted(QStringLiteral("TextMessage not found by textMessageId=99."))}));
}

TEST_F(TextMessageQueryTest, MessagesByIdsKeepOnlyTheUsersRooms)
{
    // User 1 belongs to room 10 and not to room 20, so 6 is dropped, and the unknown id 99 is
    // dropped as well. User 2 belongs to both rooms and gets 6 too. An unknown user gets an empty
    // set.
    EXPECT_EQ(idsOf(messages()->textMessagesByTextMessageIdsAndUserId({1, 5, 6, 99}, 1)), (QList<qint64>{1, 5}));
    EXPECT_EQ(idsOf(messages()->textMessagesByTextMessageIdsAndUserId({1, 5, 6, 99}, 2)), (QList<qint64>{1, 5, 6}));
    EXPECT_TRUE(messages()->textMessagesByTextMessageIdsAndUserId({1, 6}, 99).isEmpty());
}

TEST_F(TextMessageQueryTest, PageQueriesAtTheirBoundaries)
{
    struct Case
    {
        // Printed when a case fails, since the loop below reports the same source line for them
        // all.
        const char* name;
        TextMessageSet answer;
        QList<qint64> ids;
    };
    // The queries run while this list is built. "latest" takes room, lower id and limit; the other
    // two take room, parent, boundary id and limit. Boundary ids are exclusive. When the limit
    // cuts, "latest" and "previous" keep the highest ids but still answer in ascending order: of 1
    // to 5, a limit of 2 leaves {4, 5}. "next" keeps the lowest ids, so from 0 with a limit of 1
    // it gives {1}.
    const QList<Case> cases = {
        {"latest, any thread", messages()->latestTextMessagesInRoom(10, 0, 2), {4, 5}},
        {"latest after the last", messages()->latestTextMessagesInRoom(10, 5, 2), {}},
        {"latest after an id", messages()->latestTextMessagesInRoom(10, 3, 10), {4, 5}},
        {"previous in the main thread", messages()->previousTextMessagesInRoom(10, 0, 4, 5), {1}},
        {"previous excludes the boundary", messages()->previousTextMessagesInRoom(10, 1, 3, 5), {2}},
        {"previous, the nearest", messages()->previousTextMessagesInRoom(10, 1, 99, 1), {3}},
        {"next in the main thread", messages()->nextTextMessagesInRoom(10, 0, 0, 1), {1}},
        {"next excludes the boundary", messages()->nextTextMessagesInRoom(10, 0, 1, 5), {4}},
        {"next after the last", messages()->nextTextMessagesInRoom(10, 4, 5, 5), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(c.answer), c.ids) << c.name;
}

TEST_F(TextMessageQueryTest, ForwardedCountsMapsAndAuthors)
{
    EXPECT_EQ(messages()->textMessageCount(), 6);
    EXPECT_EQ(messages()->userIdsWhoCreatedTextMessagesInRoom(10), (FlatSet<qint64>{1, 2}));
    EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(10).entityIds(), (FlatSet<qint64>{1, 2, 3, 4, 5}));
    // The range includes both ends: 2 and 4 are in the map, 1 and 5 are not. The values are the
    // last modified times from the set-up.
    EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(10, EntityIdRange(2, 4)),
              (EntityIdToLastModifiedMap{{2, 200}, {3, 300}, {4, 400}}));
    // The engine's checksum must equal the one worked out from the full map with the same page
    // size, so two sides that compare checksums have to page alike.
    EXPECT_EQ(messages()->textMessageSummaryChecksum(10, 2),
              messages()->textMessageIdToLastModifiedMap(10).paginate(2).calculateChecksum());
}

// Uses the base fixture, so the six messages of TextMessageQueryTest are not stored and the ids
// used here are the whole data.
TEST_F(TextMessageEngineTest, MeetingsComeByTheirStartThenByTheirId)
{
    // A start of 0 leaves the date property unset, which makes a meeting without a date. User 2
    // writes all the meetings, so the answer for user 1 depends on the rooms and not on the
    // author.
    const auto meeting = [this](qint64 id, qint64 roomId, qint64 parentId, qint64 startUtcMillis) {
        TextMessage textMessage = message(id, 2, roomId, parentId);
        textMessage.setTextMessageType(TextMessageType::Meeting);
        if (startUtcMillis > 0)
            textMessage.properties().setDateTimeDuration(DateTimeDuration(startUtcMillis, 3600000));
        store(textMessage);
    };
    // Hours counted in milliseconds from the epoch; only their order matters to the test.
    const qint64 nine = 9 * 3600000;
    const qint64 ten = 10 * 3600000;
    meeting(11, 10, 0, ten);
    meeting(12, 10, 0, nine);
    meeting(13, 10, 0, 0);  // no date: start 0
    meeting(14, 20, 0, nine);
    meeting(15, 10, 0, nine);
    meeting(16, 10, 11, nine - 1);  // a comment counts too
    // An ordinary message in a room of both users, which must not turn up among the meetings.
    store(message(17, 1, 10, 0));
    storeRooms({30});
    meeting(18, 30, 0, nine);  // a room of nobody here

    // By start the order is 13 (0), 16 (a millisecond before nine), 12 and 15 (nine), 11 (ten). 12
    // and 15 tie and are ordered by id. User 2 is also in room 20 and gets 14, which starts at
    // nine too and so falls between 12 and 15.
    EXPECT_EQ(messages()->meetingTextMessageIdsByUserIdSortedByMeetingDateTime(1), (QList<qint64>{13, 16, 12, 15, 11}));
    EXPECT_EQ(messages()->meetingTextMessageIdsByUserIdSortedByMeetingDateTime(2),
              (QList<qint64>{13, 16, 12, 14, 15, 11}));
    EXPECT_TRUE(messages()->meetingTextMessageIdsByUserIdSortedByMeetingDateTime(99).isEmpty());
}

TEST_F(TextMessageQueryTest, ReadTimestampsAreCutAppliedPerEntryAndAnnouncedOnce)
{
    // Message 7 already carries a read time of 650 for user 1, so the call below has an existing
    // entry to replace.
    store([] {
        TextMessage other = message(7, 1, 10, 0, 700);
        other.properties().textMessageReadTimestamps().insert(1, 650);
        return other;
    }());
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    LogCapture log;
    // One call with four different outcomes: the time for 2 lies an hour ahead and is cut to the
    // present, 6 is in a room that user 1 does not belong to, the negative time for 7 becomes 0,
    // and 99 does not exist. The two bad entries are logged and must not hold up the good ones.
    messages()->setTextMessageReadTimestamps(1, {{2, before + 3600000}, {6, 50}, {7, -5}, {99, 50}});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{kNotRelated, quoted(EngineError::msgTextMessageNotFoundByTextMessageId(99))}));
    const qint64 cut = stored(2).properties().textMessageReadTimestamps().userIdToReadUtcMillisMap().value(1);
    // The exact moment of the cut is not known, so it is pinned between the clock readings taken
    // before and after the call.
    EXPECT_GE(cut, before);
    EXPECT_LE(cut, after);
    // This call raises the last modified time, unlike marking as read, which leaves it alone.
    EXPECT_GE(stored(2).lastModifiedUtcMillis(), before);
    // An earlier time replaces a later one too.
    EXPECT_EQ(stored(7).properties().textMessageReadTimestamps().userIdToReadUtcMillisMap(),
              (QMap<qint64, qint64>{{1, 0}}));
    // Compared as a whole record, to show that the refused entry changed nothing in message 6.
    EXPECT_EQ(stored(6), message(6, 2, 20, 0, 600));
    EXPECT_EQ(events()->lines, QStringList{QStringLiteral("updated {2,7} was {2,7}")});
    // The event must carry the record as it was before the write, without the new read time and
    // with the old last modified time of 200.
    EXPECT_EQ(events()->lastUpdatedOld.textMessages().first(), message(2, 2, 10, 1, 200));

    // A repeated report and an empty one write nothing.
    const int changes = databaseChangeCount();
    // -5 becomes 0 before it is compared, and 0 is already stored, so this is a repeat just like
    // the 0 on the next line.
    messages()->setTextMessageReadTimestamps(1, {{7, -5}});
    messages()->setTextMessageReadTimestamps(1, {{7, 0}});
    messages()->setTextMessageReadTimestamps(1, {});
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(events()->lines.size(), 1);

    // The reader's entry changes alone.
    messages()->setTextMessageReadTimestamps(2, {{7, 40}});
    EXPECT_EQ(stored(7).properties().textMessageReadTimestamps().userIdToReadUtcMillisMap(),
              (QMap<qint64, qint64>{{1, 0}, {2, 40}}));
}

TEST_F(TextMessageQueryTest, MarkingAsReadWritesReadTimesOnlyAndQueuesThem)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    messages()->markAsReadTextMessagesByTextMessageIds({2, 4}, 1);
    for (qint64 id : {2, 4}) {
        const TextMessage marked = stored(id);
        EXPECT_GE(marked.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap().value(1, -1), before);
        // The read time is written, but the last modified time stays at its set-up value: 200 for
        // message 2 and 400 for message 4.
        EXPECT_EQ(marked.lastModifiedUtcMillis(), id * 100);
    }
    const QList<LocalDataItem> queued =
        engine()->localDataItemEngine()->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1);
    ASSERT_EQ(queued.size(), 1);
    // Both ids share one queued item; marking several messages must not queue an item for each.
    EXPECT_EQ(queued.first().dataAsTextMessagesReadTimestamps().keys(), (QList<long long>{2, 4}));
    // The queued item is announced before the marking, and there is no "updated" line, because
    // this path does not report the messages as changed.
    EXPECT_EQ(events()->lines, (QStringList{QStringLiteral("LocalDataItemCreatedEngineEvent"),
                                            QStringLiteral("TextMessagesMarkedAsReadEngineEvent")}));

    // User 2 has read nothing in room 10.
    events()->lines.clear();
    // Unread is decided by the stored read times and not by the author: user 2's own messages 2
    // and 4 were stored without one, so they are marked along with 1, 3 and 5. Message 6 is in
    // room 20 and stays out.
    messages()->markAsReadAllUnreadTextMessagesInRoom(10, 2);
    EXPECT_EQ(events()->lines, (QStringList{QStringLiteral("LocalDataItemCreatedEngineEvent"),
                                            QStringLiteral("TextMessagesMarkedAsReadEngineEvent")}));
    // The item from user 1's marking is still queued, so last() picks the one that was just added.
    EXPECT_EQ(engine()
                  ->localDataItemEngine()
                  ->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1)
                  .last()
                  .dataAsTextMessagesReadTimestamps()
                  .keys(),
              (QList<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stored(5).lastModifiedUtcMillis(), 500);

    events()->lines.clear();
    // Now nothing in the room is unread, so no item is queued, yet the marking event is still
    // sent. Listeners can therefore receive it without any new read time behind it.
    messages()->markAsReadAllUnreadTextMessagesInRoom(10, 2);
    EXPECT_EQ(events()->lines, QStringList{QStringLiteral("TextMessagesMarkedAsReadEngineEvent")});
    EXPECT_EQ(engine()
                  ->localDataItemEngine()
                  ->localDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1)
                  .size(),
              2);
}
