/*
 * Checks single text messages, the set that keeps them sorted by id, and the per-room summary of
 * unread messages with its byte form. A helper builds messages whose times follow from their id,
 * which makes expected values easy to derive. The set tests reduce a set to its ids to check order
 * and uniqueness, then look at whole messages to see what a replacement keeps. The summary tests
 * build ArgList bytes by hand to cover input that the summary would not write itself.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "TextMessage.h"
#include "TextMessageSet.h"
#include "UnreadTextMessagesSummary.h"

#include <QDateTime>
#include <gtest/gtest.h>

using test_support::LogCapture;

namespace {

// User 3, room 4 and the type are fixed, and the times derive from the id: message 5 is created at
// 105 and modified at 205. Low priority gives the properties a value that a test can look for
// after a change.
TextMessage message(qint64 id, const QString& text = QStringLiteral("hello"), qint64 parentId = 0)
{
    TextMessageProperties properties;
    properties.setPriority(TextMessagePriority::Low);
    return TextMessage(id, 3, 4, parentId, TextMessageType::Issue, TextMarkupType::TextMarkdown, text, properties,
                       100 + id, 200 + id);
}

QList<qint64> idsOf(const TextMessageSet& set)
{
    QList<qint64> ids;
    for (const TextMessage& m : set)
        ids.append(m.textMessageId());
    return ids;
}

}  // namespace

TEST(TextMessageTest, NullRecord)
{
    const TextMessage null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isComment());
    EXPECT_EQ(null, TextMessage());
    EXPECT_EQ(null.textMessageType(), TextMessageType::Regular);
    EXPECT_EQ(null.textMarkupType(), TextMarkupType::TextPlain);
    EXPECT_TRUE(null.text().isNull());
    EXPECT_EQ(null.properties(), TextMessageProperties());
    EXPECT_EQ(null.toString(), QStringLiteral("QString TextMessage[Null]"));
    EXPECT_NE(null, message(0));
}

TEST(TextMessageTest, CommentsHavePositiveParentIds)
{
    // A parent id counts as defined only when it is above 0, so 0 and -1 both mean a message that
    // is no comment.
    for (const auto& [parentId, isComment] : QList<std::pair<qint64, bool>>{{0, false}, {-1, false}, {1, true}}) {
        SCOPED_TRACE(parentId);
        EXPECT_EQ(message(5, QStringLiteral("x"), parentId).isComment(), isComment);
        EXPECT_EQ(TextMessage::isParentTextMessageIdDefined(parentId), isComment);
    }
}

TEST(TextMessageTest, MakeUnreadLeavesOnlyTheChangingUser)
{
    TextMessage m = message(5);
    // The accessors return references into the message, so this insert changes the message itself
    // and not a copy.
    for (qint64 user : {3, 5, 7})
        m.properties().textMessageReadTimestamps().insert(user, 50);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    m.makeUnread(7);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const qint64 t = m.lastModifiedUtcMillis();
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
    // The read times of users 3 and 5 are gone and user 7 has the new modification time in place
    // of 50. Both places must hold the same value t, so the clock may be read only once for the
    // change.
    EXPECT_EQ(m.properties().textMessageReadTimestamps().userIdToReadUtcMillisMap(), (QMap<qint64, qint64>{{7, t}}));
    EXPECT_EQ(m.createdUtcMillis(), 105);
    EXPECT_EQ(m.properties().priority(), TextMessagePriority::Low);
}

TEST(TextMessageTest, SettersChangeOneFieldEach)
{
    const TextMessage original = message(5);
    TextMessage m = original;
    m.setText(QStringLiteral("edited"));
    EXPECT_EQ(m.text(), QStringLiteral("edited"));
    // Setters do not touch the modification time; a caller who edits a message has to set it
    // separately.
    EXPECT_EQ(m.lastModifiedUtcMillis(), original.lastModifiedUtcMillis());
    m.setTextMessageType(TextMessageType::Meeting);
    m.setTextMarkupType(TextMarkupType::TextHtml);
    EXPECT_EQ(m.lastModifiedUtcMillis(), original.lastModifiedUtcMillis());
    m.setLastModifiedUtcMillis(9);
    EXPECT_EQ(m.lastModifiedUtcMillis(), 9);
    EXPECT_NE(m, original);
    // The text, both types and the modification time now differ, yet the comparison still holds,
    // as it looks at ids alone. A different parent or message id breaks it.
    EXPECT_TRUE(TextMessage::isEqualByDatabaseKeysAndParent(m, original));
    EXPECT_FALSE(TextMessage::isEqualByDatabaseKeysAndParent(m, message(5, QStringLiteral("x"), 1)));
    EXPECT_FALSE(TextMessage::isEqualByDatabaseKeysAndParent(m, message(6)));

    const TextMessage zeroIds(0, 0, 0, 0, TextMessageType::Issue, TextMarkupType::TextCode, QStringLiteral("t"),
                              TextMessageProperties(), 1, 2);
    // Being null plays no part in this comparison: a default message matches a real one whose ids
    // are all 0.
    EXPECT_TRUE(TextMessage::isEqualByDatabaseKeysAndParent(TextMessage(), zeroIds));
}

TEST(TextMessageTest, Text)
{
    const TextMessage m = message(5, QStringLiteral("hi, there"));
    // The text is printed without quotes or escaping, so its comma looks like a field separator.
    // The output is for reading and cannot be split back into fields.
    EXPECT_EQ(m.toString(), QStringLiteral("QString TextMessage[m_textMessageId=5, m_userId=3, m_roomId=4, "
                                           "m_parentTextMessageId=0, m_textMessageType.name()=Issue, "
                                           "m_textMarkupType.name()=TextMarkdown, m_text=hi, there, "
                                           "m_properties=%1, m_createdUtcMillis=105, m_lastModifiedUtcMillis=205]")
                                .arg(m.properties().toString()));
}

TEST(TextMessageSetTest, SortedAndOneMessagePerId)
{
    // Both messages with id 7 are identical, so this case does not settle which one the
    // constructor keeps when duplicates differ. Negative ids are ordinary keys and sort first.
    const TextMessageSet set({message(7, QStringLiteral("a")), message(2), message(7, QStringLiteral("a")),
                              message(5), message(-1)});
    EXPECT_EQ(idsOf(set), (QList<qint64>{-1, 2, 5, 7}));

    TextMessageSet filled;
    for (qint64 id : {9, 3, 6, 3, 1, 12})
        filled.insert(message(id));
    EXPECT_EQ(idsOf(filled), (QList<qint64>{1, 3, 6, 9, 12}));
    EXPECT_EQ(idsOf(TextMessageSet(message(4))), (QList<qint64>{4}));
}

TEST(TextMessageSetTest, InsertReplacesTheWholeMessage)
{
    TextMessage stored = message(5);
    stored.properties().textMessageReadTimestamps().insert(1, 10);
    stored.properties().textMessageReadTimestamps().insert(2, 20);
    TextMessageSet set({message(3), stored, message(8)});

    TextMessage replacement = message(5, QStringLiteral("new"));
    replacement.properties().textMessageReadTimestamps().insert(9, 90);
    // Message 5 is already in the set with read times of users 1 and 2. Nothing is merged:
    // afterwards only user 9 of the replacement is left.
    set.insert(replacement);
    EXPECT_EQ(idsOf(set), (QList<qint64>{3, 5, 8}));
    // The argument is a position in id order, not an id: with 3, 5 and 8 stored, position 1 is
    // message 5.
    EXPECT_EQ(set.textMessages().at(1), replacement);
    EXPECT_EQ(set.textMessages().at(1).properties().textMessageReadTimestamps().userIds(), (QList<qint64>{9}));
}

TEST(TextMessageSetTest, Text)
{
    EXPECT_EQ(TextMessageSet().toString(), QStringLiteral("QString TextMessageSet[]"));
    const TextMessageSet set({message(8), message(2)});
    // The messages appear by ascending id, not in the order given. Passing both strings in one
    // call to arg() keeps a percent sign inside the first from being taken as a placeholder for
    // the second.
    EXPECT_EQ(set.toString(),
              QStringLiteral("QString TextMessageSet[%1, %2]").arg(message(2).toString(), message(8).toString()));
}

TEST(UnreadTextMessagesSummaryTest, ByteFormRoundTrips)
{
    // The null summary and zero bytes stand for each other, so reading an empty array is not a
    // failure.
    EXPECT_EQ(UnreadTextMessagesSummary().toByteArray(), QByteArray());
    EXPECT_TRUE(UnreadTextMessagesSummary::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(UnreadTextMessagesSummary().unreadTextMessagesByRoomCount(1), 0);

    // A user without unread messages is not the null summary: it is stored as the user id alone
    // and keeps that id when read back.
    const UnreadTextMessagesSummary lonely(8, {});
    ArgList expected;
    expected.appendInt64(8);
    EXPECT_EQ(lonely.toByteArray(), expected.data());
    const UnreadTextMessagesSummary lonelyBack = UnreadTextMessagesSummary::fromByteArray(lonely.toByteArray());
    EXPECT_FALSE(lonelyBack.isNull());
    EXPECT_EQ(lonelyBack.userId(), 8);
    EXPECT_TRUE(lonelyBack.unreadTextMessageIdsByRoomId().isEmpty());

    // Rooms and message ids are given out of order on purpose; the comparison after the round trip
    // is between maps of sets, so the order given here does not matter.
    const UnreadTextMessagesSummary summary(4, {{20, FlatSet<qint64>{5, 1}}, {10, FlatSet<qint64>{3}}});
    const UnreadTextMessagesSummary back = UnreadTextMessagesSummary::fromByteArray(summary.toByteArray());
    EXPECT_EQ(back.userId(), 4);
    EXPECT_EQ(back.unreadTextMessageIdsByRoomId(), summary.unreadTextMessageIdsByRoomId());
    EXPECT_EQ(back.unreadTextMessagesByRoomCount(20), 2);
    // A room that is not listed counts as 0, so callers need not check for it first.
    EXPECT_EQ(back.unreadTextMessagesByRoomCount(30), 0);
}

TEST(UnreadTextMessagesSummaryTest, StoredListsAreBroughtIntoSetForm)
{
    // After the user id, room ids and their lists alternate. The lists here are unsorted and hold
    // repeated ids, which a FlatSet would not contain.
    ArgList args;
    args.appendInt64(8);
    args.appendInt64(3);
    args.appendInt64List(QList<qint64>{7, 2, 7});
    args.appendInt64(1);
    args.appendInt64List(QList<qint64>{4});
    args.appendInt64(3);  // a later entry for room 3 replaces the earlier one
    args.appendInt64List(QList<qint64>{9, 7, 2, 7});
    const UnreadTextMessagesSummary summary = UnreadTextMessagesSummary::fromByteArray(args.data());
    EXPECT_EQ(summary.unreadTextMessageIdsByRoomId(),
              (QMap<qint64, FlatSet<qint64>>{{1, FlatSet<qint64>{4}}, {3, FlatSet<qint64>{2, 7, 9}}}));
    // The last list for room 3 has four items, but 7 occurs twice, so the count is 3. Counting the
    // stored items instead would overstate the unread messages.
    EXPECT_EQ(summary.unreadTextMessagesByRoomCount(3), 3);
}

TEST(UnreadTextMessagesSummaryTest, BrokenByteForms)
{
    // Each list is a copy of the one before with one more item: index 0 is the user id, 1 the room
    // id and 2 the place of the id list.
    ArgList userOnly;
    userOnly.appendInt64(8);
    ArgList roomWithoutList = userOnly;
    roomWithoutList.appendInt64(3);
    ArgList listOfOtherType = roomWithoutList;
    listOfOtherType.appendInt16List(QList<qint16>{1});
    ArgList userOfOtherType;
    userOfOtherType.appendInt32(8);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expectedEntry;
    };
    const QList<Case> cases = {
        {"not a value list", QByteArray(1, '\x01'), QStringLiteral("Cannot create ArgList from QByteArray")},
        {"user id of another type", userOfOtherType.data(), QStringLiteral("Cannot read qint64 by index 0")},
        {"room id without its list", roomWithoutList.data(), QStringLiteral("Cannot read QList<qint64> by index 2")},
        {"list of another type", listOfOtherType.data(), QStringLiteral("Cannot read QList<qint64> by index 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A fault in a later item discards the user id too: in the last two cases 8 is readable at
        // index 0, yet the result is null and not a summary without rooms.
        EXPECT_TRUE(UnreadTextMessagesSummary::fromByteArray(c.bytes).isNull());
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.expectedEntry});
    }
}
