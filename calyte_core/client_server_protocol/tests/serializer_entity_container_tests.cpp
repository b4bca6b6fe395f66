/*
 * Tests how whole sets and lists of records are written and read. A container's form is a row of
 * byte array elements, one record form in each, with five bytes of tag and length in front of
 * every record. Sets sort by id and drop repeats, while lists keep what they are given. Text
 * messages also have a writer with a byte budget, which reports how many messages it took. A
 * failed read must leave the target container untouched.
 */
#include "LogCapture.h"
#include "SerializerTestRecords.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using namespace serializer_test;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// The largest int serves as a budget that none of the sets here can reach.
constexpr int kAll = std::numeric_limits<int>::max();

QList<qint64> roomIds(const RoomSet& rooms)
{
    QList<qint64> ids;
    for (const Room& room : rooms)
        ids.append(room.roomId());
    return ids;
}

// Builds a container's bytes directly, in the order given. Going through a RoomSet would sort the
// records and drop repeats before the reader saw them, and the reader's own handling would go
// untested.
ArgList containerOf(const QList<QByteArray>& forms)
{
    ArgList args;
    for (const QByteArray& form : forms)
        args.appendByteArray(form);
    return args;
}

// A message whose own form is exactly formLength bytes (the text is ASCII).
TextMessage messageWithFormLength(qint64 id, qsizetype formLength)
{
    // The length with an empty text is what the other fields cost. ASCII letters add one byte
    // each, so the text is filled with the difference.
    const qsizetype overhead = TextMessageSerializer::toByteArray(sampleTextMessage(id, QString())).size();
    return sampleTextMessage(id, QString(formLength - overhead, QLatin1Char('m')));
}

}  // namespace

TEST(EntityContainerSerializerTest, NullRecordsAndEmptyContainers)
{
    // A null record inside a container is an empty element and comes back null; in a set it sorts
    // by its id 0, ahead of real ids.
    const QByteArray withNull = RoomSerializer::toByteArray(RoomSet({sampleRoom(5), Room()}));
    EXPECT_TRUE(withNull.startsWith(hex("18 00 00 00 00")));
    RoomSet rooms;
    // Here the null record stands last in the bytes and still ends up at position 0, so the reader
    // sorts too.
    ASSERT_TRUE(RoomSerializer::fromByteArray(containerOf({RoomSerializer::toByteArray(sampleRoom(5)), {}}).data(),
                                              &rooms));
    ASSERT_EQ(rooms.size(), 2);
    EXPECT_TRUE(rooms.rooms().at(0).isNull());
    EXPECT_EQ(rooms.rooms().at(1), sampleRoom(5));

    EXPECT_TRUE(RoomSerializer::toByteArray(RoomSet()).isEmpty());
    EXPECT_TRUE(AttachmentSerializer::toByteArray(AttachmentSet()).isEmpty());
    EXPECT_TRUE(UserSerializer::toByteArray(QList<User>()).isEmpty());
    EXPECT_TRUE(UserSessionInfoSerializer::toByteArray(UserSessionInfoList()).isEmpty());
    // The count pointer may be null when the caller has no use for the number.
    EXPECT_TRUE(TextMessageSerializer::toByteArray(TextMessageSet(), kAll, nullptr).isEmpty());

    // Reading replaces the content; nothing is appended to what the container held.
    ASSERT_TRUE(RoomSerializer::fromByteArray(QByteArray(), &rooms));
    EXPECT_TRUE(rooms.isEmpty());
    QList<User> users{sampleUser(1)};
    ASSERT_TRUE(UserSerializer::fromByteArray(UserSerializer::toByteArray(QList<User>{sampleUser(2)}), &users));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.at(0).userId(), 2);
}

TEST(EntityContainerSerializerTest, SetsSortAndDropRepeatsListsKeepTheOrderReceived)
{
    RoomSet rooms;
    // Read in the order 5, 3, 5, the rooms come out as 3, 5.
    ASSERT_TRUE(RoomSerializer::fromByteArray(containerOf({RoomSerializer::toByteArray(sampleRoom(5)),
                                                           RoomSerializer::toByteArray(sampleRoom(3)),
                                                           RoomSerializer::toByteArray(sampleRoom(5))})
                                                  .data(),
                                              &rooms));
    EXPECT_EQ(roomIds(rooms), (QList<qint64>{3, 5}));

    AttachmentSet attachments;
    ASSERT_TRUE(AttachmentSerializer::fromByteArray(containerOf({AttachmentSerializer::toByteArray(sampleAttachment(9)),
                                                                 AttachmentSerializer::toByteArray(sampleAttachment(2))})
                                                        .data(),
                                                    &attachments));
    EXPECT_EQ(attachments.attachmentIds(), (FlatSet<qint64>{2, 9}));

    TextMessageSet textMessages;
    ASSERT_TRUE(TextMessageSerializer::fromByteArray(
        containerOf({TextMessageSerializer::toByteArray(sampleTextMessage(8)),
                     TextMessageSerializer::toByteArray(sampleTextMessage(8)),
                     TextMessageSerializer::toByteArray(sampleTextMessage(1))})
            .data(),
        &textMessages));
    EXPECT_EQ(textMessages, TextMessageSet({sampleTextMessage(1), sampleTextMessage(8)}));

    QList<User> users;
    // The list's own writer can be used here, since it neither reorders nor merges: 5, 3, 5 must
    // pass unchanged through both writing and reading.
    ASSERT_TRUE(UserSerializer::fromByteArray(UserSerializer::toByteArray(
                                                  QList<User>{sampleUser(5), sampleUser(3), sampleUser(5)}),
                                              &users));
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users.at(0).userId(), 5);
    EXPECT_EQ(users.at(1).userId(), 3);
    EXPECT_EQ(users.at(2).userId(), 5);

    UserSessionInfoList infos;
    ASSERT_TRUE(UserSessionInfoSerializer::fromByteArray(
        UserSessionInfoSerializer::toByteArray(
            UserSessionInfoList({sampleUserSessionInfo('\x02'), sampleUserSessionInfo('\x01'),
                                 sampleUserSessionInfo('\x02')})),
        &infos));
    ASSERT_EQ(infos.size(), 3);
    // The first byte of the hash tells the sample sessions apart.
    EXPECT_EQ(infos.at(0).userSessionIdHash().at(0), '\x02');
    EXPECT_EQ(infos.at(1).userSessionIdHash().at(0), '\x01');
}

TEST(EntityContainerSerializerTest, BudgetWriterKeepsTheLongestFittingRun)
{
    // Each message costs 200 bytes plus 5 for its element header, so 205. Two need 410 and three
    // need 615: a budget of 410 takes two, 409 just one, and 204 none. A negative budget behaves
    // like one too small. In the last row the second message needs 405, and 205 + 405 = 610
    // exceeds 500, which ends the run at one.
    const TextMessageSet three({messageWithFormLength(1, 200), messageWithFormLength(2, 200),
                                messageWithFormLength(3, 200)});
    ASSERT_EQ(TextMessageSerializer::toByteArray(three.textMessages().at(0)).size(), 200);
    struct Case
    {
        TextMessageSet set;
        int budget;
        qsizetype expectedLength;
        int expectedCount;
    } cases[] = {
        {three, 500, 410, 2},
        {three, 410, 410, 2},
        {three, 409, 205, 1},
        {three, 615, 615, 3},
        {three, kAll, 615, 3},
        {three, 204, 0, 0},
        {three, -1, 0, 0},
        {TextMessageSet(), 0, 0, 0},
        // A message that does not fit ends the run, smaller ones after it included.
        {TextMessageSet({messageWithFormLength(1, 200), messageWithFormLength(2, 400), messageWithFormLength(3, 10)}),
         500, 205, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        // Starting from -7, a count the writer failed to set would show up, even in the rows that
        // expect 0.
        int count = -7;
        const QByteArray form = TextMessageSerializer::toByteArray(c.set, c.budget, &count);
        EXPECT_EQ(form.size(), c.expectedLength);
        EXPECT_EQ(count, c.expectedCount);
        // Passing no count must not change the bytes.
        EXPECT_EQ(toHex(TextMessageSerializer::toByteArray(c.set, c.budget, nullptr)), toHex(form));
        TextMessageSet read;
        ASSERT_TRUE(TextMessageSerializer::fromByteArray(form, &read));
        // The messages kept are the first ones in the set's order, so a caller can carry on from
        // position count.
        EXPECT_EQ(read.textMessages(), c.set.textMessages().mid(0, c.expectedCount));
    }
}

TEST(EntityContainerSerializerTest, BudgetOfATextMessagesResponse)
{
    // Three messages that fill the response budget exactly, and a fourth of a few bytes.
    constexpr int kBudget = 7549747;
    const qsizetype first = 2500000;
    // Three headers take 15 bytes and the first two texts' forms 5000000, which leaves 2549732 for
    // the third. The sum is then 7549747, equal to the budget, and a fourth message has no room.
    const qsizetype third = kBudget - 3 * 5 - 2 * first;
    const TextMessageSet set({messageWithFormLength(1, first), messageWithFormLength(2, first),
                              messageWithFormLength(3, third), messageWithFormLength(4, 80)});
    int count = -1;
    EXPECT_EQ(TextMessageSerializer::toByteArray(set, kBudget, &count).size(), kBudget);
    EXPECT_EQ(count, 3);

    const TextMessageSet oneByteMore({messageWithFormLength(1, first), messageWithFormLength(2, first),
                                      messageWithFormLength(3, third + 1)});
    // With one byte more the third message is dropped whole rather than cut: what remains is 2 *
    // 2500005 = 5000010 bytes.
    EXPECT_EQ(TextMessageSerializer::toByteArray(oneByteMore, kBudget, &count).size(), 2 * (5 + first));
    EXPECT_EQ(count, 2);
}

TEST(EntityContainerSerializerTest, ABrokenRecordLeavesTheContainerAsItWas)
{
    const RoomSet before({sampleRoom(42)});
    RoomSet rooms = before;
    LogCapture log;
    // The first record is good and the second stops after its id. The good one must not reach the
    // target either, so the records cannot be added to it as they are read.
    EXPECT_FALSE(RoomSerializer::fromByteArray(
        containerOf({RoomSerializer::toByteArray(sampleRoom(1)), hex("08 01 00 00 00 00 00 00 00")}).data(), &rooms));
    EXPECT_EQ(rooms, before);
    // The one line comes from the record reader, which misses the room type at index 1; the
    // container logs nothing more.
    EXPECT_EQ(log.messages(), QStringList{"\"Cannot read qint8 by index 1\""});
}
