/*
 * Checks what the text message engine writes, refuses and announces when messages are created,
 * updated and deleted. Tests put rows in place with store(), which leaves no event line, then call
 * the engine and compare the stored records, the log and the ordered event lines. The order of the
 * lines is part of what is checked: comments go before their top-level message, attachments before
 * the message they belong to, and created before updated in a batch. Event lines add up within a
 * test unless they are cleared, so some expected lists repeat earlier lines.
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

// Rebuilds the message through its full constructor with a new parent and keeps the other fields,
// so that a test can change the parent alone.
TextMessage withParent(const TextMessage& textMessage, qint64 parentTextMessageId)
{
    return TextMessage(textMessage.textMessageId(), textMessage.userId(), textMessage.roomId(), parentTextMessageId,
                       textMessage.textMessageType(), textMessage.textMarkupType(), textMessage.text(),
                       textMessage.properties(), textMessage.createdUtcMillis(), textMessage.lastModifiedUtcMillis());
}

// Does the same for the author. Tests use it to name a user who does not exist while the rest of
// the message stays as stored.
TextMessage withAuthor(const TextMessage& textMessage, qint64 userId)
{
    return TextMessage(textMessage.textMessageId(), userId, textMessage.roomId(), textMessage.parentTextMessageId(),
                       textMessage.textMessageType(), textMessage.textMarkupType(), textMessage.text(),
                       textMessage.properties(), textMessage.createdUtcMillis(), textMessage.lastModifiedUtcMillis());
}

// Takes the message by value, so the text is changed on a copy and the caller's message stays as
// it was.
TextMessage withText(TextMessage textMessage, const QString& text)
{
    textMessage.setText(text);
    return textMessage;
}

}  // namespace

TEST_F(TextMessageEngineTest, SevenArgumentCreateStampsTheTimesAndTheAuthorsReadTime)
{
    // Two of these values must not survive the creation: the last edited time of 7 and the read
    // time of user 2. The reply reference must survive, so the engine has to adjust the given
    // properties and not replace them as a whole.
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(7);
    properties.textMessageReadTimestamps().insert(2, 5);
    properties.setRepliedToTextMessageId(3);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 id = messages()->createTextMessage(1, 10, 0, TextMessageType::Issue, TextMarkupType::TextPlain,
                                                    QStringLiteral("hello"), properties);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    ASSERT_GT(id, 0);
    const TextMessage created = stored(id);
    ASSERT_FALSE(created.isNull());
    EXPECT_GE(created.createdUtcMillis(), before);
    EXPECT_LE(created.createdUtcMillis(), after);
    // The three times must be one and the same, so the engine has to read the clock once for the
    // whole creation.
    EXPECT_EQ(created.lastModifiedUtcMillis(), created.createdUtcMillis());
    EXPECT_EQ(created.properties().lastEditedUtcMillis(), created.createdUtcMillis());
    // The map must hold the author's entry and nothing else: user 2's time of 5 is gone, and the
    // author counts as having read the message when it was created.
    EXPECT_EQ(created.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap(),
              (QMap<qint64, qint64>{{1, created.createdUtcMillis()}}));
    EXPECT_EQ(created.properties().repliedToTextMessageId(), 3);
    EXPECT_EQ(created.textMessageType(), TextMessageType(TextMessageType::Issue));
    EXPECT_EQ(created.text(), QStringLiteral("hello"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("created {%1} new").arg(id)});
}

TEST_F(TextMessageEngineTest, RefusedCreatesAnswerMinusOneAndStoreNothing)
{
    struct Case
    {
        qint64 userId;
        qint64 roomId;
        QString critical;
    };
    // Each case has one wrong reference, an unknown user or an unknown room, so the logged line
    // shows which check refused it.
    const QList<Case> cases = {
        {99, 10, EngineError::msgUserNotFoundByUserId(99)},
        {1, 99, EngineError::msgRoomNotFoundByRoomId(99)},
    };
    // Asking for the next id uses it up, so this call serves both as a reading and as a step of
    // the counter.
    qint64 lastUsedId = messages()->nextTextMessageId();
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(messages()->createTextMessage(c.userId, c.roomId, 0, TextMessageType::Regular,
                                                TextMarkupType::TextPlain, QStringLiteral("x"), {}),
                  -1);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{quoted(c.critical)});
        EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("doCreateTextMessage failed")));
        // The id is used up all the same.
        const qint64 nextId = messages()->nextTextMessageId();
        // If the last reading was 7, the refused creation took 8 and this reading gives 9. Ids may
        // therefore have gaps, and code must not expect them to be consecutive.
        EXPECT_EQ(nextId, lastUsedId + 2);
        lastUsedId = nextId;
    }
    EXPECT_EQ(messages()->textMessageCount(), 0);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(TextMessageEngineTest, CreatingAStoredIdIsRefused)
{
    // This overload takes a finished message and keeps the id it brings, which is how a clash with
    // a stored id can arise.
    messages()->createTextMessage(message(5, 1, 10));
    LogCapture log;
    // Differs from the stored message in both author and text, so the comparison below would
    // notice if either had been overwritten.
    messages()->createTextMessage(withText(message(5, 2, 10), QStringLiteral("other")));
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{quoted(QStringLiteral("TextMessage already exists with textMessageId=5."))});
    EXPECT_EQ(stored(5), message(5, 1, 10));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("created {5} new")});
}

TEST_F(TextMessageEngineTest, UpdateInPlaceWritesTheRecordAsGiven)
{
    store(message(1, 1, 10));
    TextMessage changed = withText(message(1, 1, 10), QStringLiteral("edited"));
    // Unlike creating from single values, updating does not stamp a time: the caller's 5000 must
    // be stored as it is.
    changed.setLastModifiedUtcMillis(5000);
    messages()->updateTextMessage(changed);
    EXPECT_EQ(stored(1), changed);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("updated {1} was {1}")});
    // The event carries the earlier record, which the engine has to read before it writes the new
    // one.
    EXPECT_EQ(events()->lastUpdatedOld, TextMessageSet(message(1, 1, 10)));

    LogCapture capture;
    // Message 2 is not stored. An update does not turn into a creation: it logs the missing id and
    // sends no event.
    messages()->updateTextMessage(message(2, 1, 10));
    EXPECT_EQ(capture.messages(QtCriticalMsg), QStringList{quoted(EngineError::msgTextMessageNotFoundByTextMessageId(2))});
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(TextMessageEngineTest, ChangedParentReplacesTheStoredMessage)
{
    store(message(1, 1, 10));
    store(message(2, 2, 10, 1));
    store(message(3, 1, 10));
    LogCapture log;
    // The parent changes from 1 to 3. The engine does this by deleting the row and writing it
    // again, not in place, and it logs a warning.
    messages()->updateTextMessage(withParent(message(2, 2, 10), 3));
    EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("TextMessage database keys or parent changed")));
    // Listeners see a deletion followed by an update for the same id, with no "created" line. One
    // that drops the message on the deletion must be ready for an update of an id it no longer
    // has.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 2"), QStringLiteral("updated {2} was {2}")}));
    EXPECT_EQ(events()->lastUpdatedOld, TextMessageSet(message(2, 2, 10, 1)));
    EXPECT_EQ(stored(2).parentTextMessageId(), 3);
    // The discussion chart must follow the move: 2 now hangs under 3, and 1 has no comments left.
    EXPECT_EQ(messages()->discussionChartByRoomId(10).childrenTextMessageIds(3), FlatSet<qint64>{2});
    EXPECT_FALSE(messages()->discussionChartByRoomId(10).hasChildren(1));
}

TEST_F(TextMessageEngineTest, RefusedReplacementKeepsTheStoredMessageWithItsComments)
{
    // The message to be replaced has a comment from another user. Deleting first and checking the
    // references afterwards would lose both records, so the checks have to come before the
    // deletion.
    store(message(1, 1, 10));
    store(message(2, 2, 10, 1));
    const int changesBefore = databaseChangeCount();
    struct Case
    {
        TextMessage replacement;
        QString critical;
    };
    // The first case changes the author to an unknown user, the second the room to an unknown
    // room. Both differ from the stored keys, so both would need a replacement and not an update
    // in place.
    const QList<Case> cases = {
        {withAuthor(message(1, 1, 10, 0), 99), EngineError::msgUserNotFoundByUserId(99)},
        {message(1, 1, 99, 0), EngineError::msgRoomNotFoundByRoomId(99)},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The single and the batch call get the same replacement and must refuse it in the same
        // way, hence the two equal lines expected in the log.
        messages()->updateTextMessage(c.replacement);
        messages()->createOrUpdateTextMessages(TextMessageSet(c.replacement));
        EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{quoted(c.critical), quoted(c.critical)}));
    }
    EXPECT_EQ(stored(1), message(1, 1, 10));
    EXPECT_EQ(stored(2), message(2, 2, 10, 1));
    // An unchanged count shows more than equal records do: a message deleted and then put back
    // would look the same but would have raised it.
    EXPECT_EQ(databaseChangeCount(), changesBefore);
    EXPECT_TRUE(lines().isEmpty());
}

// A batch is sorted into groups first and announced afterwards, so listeners get at most one
// created and one updated event, whatever the order of insertion.
TEST_F(TextMessageEngineTest, CreateOrUpdateEmitsOneCreatedAndThenOneUpdatedEvent)
{
    store(message(1, 1, 10));
    store(message(2, 1, 10));
    store(message(3, 2, 10, 2));
    TextMessageSet batch;
    batch.insert(message(4, 1, 10));
    batch.insert(withText(message(1, 1, 10), QStringLiteral("edited")));
    batch.insert(message(5, 2, 10, 1));
    batch.insert(withParent(message(3, 2, 10), 1));  // replaced: goes to the created ones
    batch.insert(message(6, 99, 10));                // refused: left out
    LogCapture log;
    messages()->createOrUpdateTextMessages(batch);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{quoted(EngineError::msgUserNotFoundByUserId(99))});
    // 4 and 5 are new, and 3 joins them because its parent moved from 2 to 1. 1 is changed in
    // place and is the only one updated. Note the difference from updateTextMessage, which
    // announces such a replacement as updated.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 3"), QStringLiteral("created {3,4,5} synced"),
                                    QStringLiteral("updated {1} was {1}")}));
    // Message 3 was replaced, so its old record does not appear here; its earlier state was
    // announced by the deletion alone.
    EXPECT_EQ(events()->lastUpdatedOld, TextMessageSet(message(1, 1, 10)));
    EXPECT_EQ(stored(1).text(), QStringLiteral("edited"));
    EXPECT_EQ(stored(3).parentTextMessageId(), 1);
    // The refused message is left out on its own; the rest of the batch is still written.
    EXPECT_TRUE(stored(6).isNull());

    log.clear();
    // An empty batch must send no event, not even an empty one, and must log nothing.
    messages()->createOrUpdateTextMessages(TextMessageSet());
    EXPECT_EQ(lines().size(), 3);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(TextMessageEngineTest, DeletingAMessageTakesItsCommentsFirst)
{
    store(message(1, 1, 10));
    store(message(2, 2, 10, 1));
    store(message(3, 1, 10, 1));
    store(message(4, 2, 10));

    // Message 3 is a comment, so it goes alone. Its top-level message 1 and the other comment 2
    // must stay.
    messages()->deleteTextMessageByTextMessageId(3);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("deleted 3")});
    EXPECT_FALSE(stored(1).isNull());
    EXPECT_FALSE(stored(2).isNull());

    messages()->deleteTextMessageByTextMessageId(1);
    // The first entry is left from the deletion above. The new ones are 2 and then 1, so a
    // listener does not see a comment whose top-level message is already gone.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 3"), QStringLiteral("deleted 2"),
                                    QStringLiteral("deleted 1")}));
    EXPECT_EQ(messages()->textMessageCount(), 1);

    LogCapture log;
    // Deleting an id a second time is logged as not found and announces nothing.
    messages()->deleteTextMessageByTextMessageId(1);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{quoted(EngineError::msgTextMessageNotFoundByTextMessageId(1))});
    EXPECT_EQ(lines().size(), 3);
}

TEST_F(TextMessageEngineTest, BulkDeletionsGoThroughTheSingleDeletion)
{
    store(message(1, 1, 10));
    store(message(2, 2, 10, 1));
    store(message(3, 2, 10, 1));
    store(message(4, 2, 10));
    store(message(5, 2, 20));

    {
        LogCapture log;
        // The room's ids are fetched once and then deleted one by one: 1, 2, 3, 4. Deleting 1
        // already takes 2 and 3, so their own turns find nothing and log a critical line. These
        // lines are expected here.
        messages()->deleteTextMessagesByRoomId(10);
        // The comments are gone with their top-level message when their own turn comes.
        EXPECT_EQ(log.messages(QtCriticalMsg),
                  (QStringList{quoted(EngineError::msgTextMessageNotFoundByTextMessageId(2)),
                               quoted(EngineError::msgTextMessageNotFoundByTextMessageId(3))}));
        EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 2"), QStringLiteral("deleted 3"),
                                        QStringLiteral("deleted 1"), QStringLiteral("deleted 4")}));
        EXPECT_FALSE(stored(5).isNull());
    }

    // A user's top-level message takes the other users' comments with it.
    store(message(6, 1, 10));
    store(message(7, 2, 10, 6));
    store(message(8, 2, 10));
    store(message(9, 1, 10));
    store(message(10, 1, 10));
    events()->lines.clear();
    // User 1 wrote 6, 9 and 10. Comment 7 belongs to user 2 but hangs under 6, so it goes too,
    // ahead of 6, while user 2's own top-level message 8 stays.
    messages()->deleteTextMessagesByUserId(1);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 7"), QStringLiteral("deleted 6"),
                                    QStringLiteral("deleted 9"), QStringLiteral("deleted 10")}));
    EXPECT_FALSE(stored(8).isNull());

    store(message(11, 1, 10));
    store(message(12, 1, 10));
    events()->lines.clear();
    // The range includes its upper end: 11 is deleted and 12 is not. 9 and 10 went with user 1's
    // messages above, so 11 is the one message left in the range.
    messages()->deleteTextMessagesByRoomIdAndTextMessageIdRange(10, EntityIdRange(9, 11));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("deleted 11")});
    EXPECT_FALSE(stored(8).isNull());
    EXPECT_FALSE(stored(12).isNull());
}

TEST_F(TextMessageEngineTest, AParentChainThatLoopsEndsTheDeletion)
{
    // The engine does not check parents, so a record may name itself or its own comment.
    store(message(1, 1, 10, 1));
    store(message(2, 1, 10, 3));
    store(message(3, 1, 10, 2));
    LogCapture log;
    // Message 1 is listed as its own comment, so a deletion that simply went down to the comments
    // would not come to an end.
    messages()->deleteTextMessageByTextMessageId(1);
    // 2 and 3 are each other's parent. Starting from 2, the deletion goes down to 3 and announces
    // it first, then 2; it must not start on 2 again from there.
    messages()->deleteTextMessageByTextMessageId(2);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 1"), QStringLiteral("deleted 3"),
                                    QStringLiteral("deleted 2")}));
    // Two critical lines are expected over the two calls, but each message is announced as deleted
    // exactly once.
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 2);
    EXPECT_EQ(messages()->textMessageCount(), 0);
}

TEST_F(TextMessageEngineTest, CommentsGoWithTheirAttachmentsBeforeTheirTopLevelMessage)
{
    store(message(1, 1, 10));
    store(message(2, 2, 10, 1));
    store(message(3, 1, 10, 1));
    // The attachment ids echo their messages, 11 for 1, 21 for 2 and 31 for 3, which makes the
    // expected event lines easy to read.
    for (const auto& [attachmentId, textMessageId] : {std::pair<qint64, qint64>{11, 1}, {21, 2}, {31, 3}})
        stored_rows::storeAttachment(storage(), attachmentId, textMessageId);

    messages()->deleteTextMessageByTextMessageId(3);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("attachment 31 of 3 deleted"), QStringLiteral("deleted 3")}));
    EXPECT_FALSE(stored(1).isNull());

    events()->lines.clear();
    // Message 3 and its attachment are put back, so that the deletion of message 1 has two
    // comments with attachments to work through.
    store(message(3, 1, 10, 1));
    stored_rows::storeAttachment(storage(), 31, 3);
    messages()->deleteTextMessageByTextMessageId(1);
    // The comments come in the order of their ids, each with its attachment just before it. The
    // top-level message's own attachment 11 waits until both comments are gone.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("attachment 21 of 2 deleted"), QStringLiteral("deleted 2"),
                                    QStringLiteral("attachment 31 of 3 deleted"), QStringLiteral("deleted 3"),
                                    QStringLiteral("attachment 11 of 1 deleted"), QStringLiteral("deleted 1")}));
    EXPECT_EQ(messages()->textMessageCount(), 0);
    // The attachment rows must be gone as well, so none is left pointing to a deleted message.
    EXPECT_EQ(engine()->attachmentEngine()->attachmentCount(), 0);

    // Deleting the room's messages: three deletions, the comments first.
    store(message(4, 1, 10));
    store(message(5, 2, 10, 4));
    store(message(6, 1, 10, 4));
    events()->lines.clear();
    // The ids 5 and 6 still come up after 4 has taken them along, but that adds no event line:
    // three messages give three lines.
    messages()->deleteTextMessagesByRoomId(10);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("deleted 5"), QStringLiteral("deleted 6"),
                                    QStringLiteral("deleted 4")}));
}
