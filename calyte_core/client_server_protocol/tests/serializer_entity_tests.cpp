/*
 * Tests the byte forms of single records, with a table of codecs that lets the same checks run
 * over records and containers alike. A codec carries a sample form, the form of a null value, a
 * read function that hands back the value re-encoded, and a sentinel, the form that comes back
 * when a read is refused. The helpers at the top cut, replace or append elements of a valid form
 * to make damaged input. The tests then cover round trips, exact bytes and lengths, refusals with
 * their log lines, and fallbacks for unknown enumeration values.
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

// The form without its last element, as a peer that cut it short would send it.
QByteArray withoutLastElement(const QByteArray& form)
{
    ArgList args;
    EXPECT_TRUE(ArgList::fromByteArray(form, &args));
    args.removeLast();
    return args.data();
}


// The first count elements of a form.
QByteArray prefix(const QByteArray& form, int count)
{
    // Elements are removed from the end, as their lengths vary and the list knows where each
    // begins. A form with fewer than count elements comes back whole.
    ArgList args;
    EXPECT_TRUE(ArgList::fromByteArray(form, &args));
    while (args.size() > count)
        args.removeLast();
    return args.data();
}

// The form with element index replaced by the one element that append writes.
QByteArray replaced(const QByteArray& form, int index, const std::function<void(ArgList*)>& append)
{
    // Splices three pieces: the elements before index, the new one, and the rest of the form. The
    // length of the first index + 1 elements is the offset where the rest begins. For element 1 of
    // a room, the id takes 9 bytes and the type 2, so the tail starts at byte 11. The new element
    // may differ in type and length from the old one.
    ArgList element;
    append(&element);
    return prefix(form, index) + element.data() + form.mid(prefix(form, index + 1).size());
}

QByteArray withElementAppended(const QByteArray& form)
{
    // Stands for a field added behind the known ones. As a string it is also no valid container
    // element, since those are byte arrays.
    ArgList extra;
    extra.appendString(QStringLiteral("later field"));
    return form + extra.data();
}

// Compares getter by getter, so a failure names the field that differs.
void expectSameUser(const User& actual, const User& expected)
{
    EXPECT_EQ(actual.isNull(), expected.isNull());
    EXPECT_EQ(actual.userId(), expected.userId());
    EXPECT_EQ(actual.userName(), expected.userName());
    EXPECT_EQ(actual.passwordHash(), expected.passwordHash());
    EXPECT_EQ(actual.status(), expected.status());
    EXPECT_EQ(actual.isAdmin(), expected.isAdmin());
    EXPECT_EQ(actual.properties(), expected.properties());
    EXPECT_EQ(actual.createdUtcMillis(), expected.createdUtcMillis());
    EXPECT_EQ(actual.lastModifiedUtcMillis(), expected.lastModifiedUtcMillis());
}

}  // namespace

TEST(EntitySerializerTest, EveryFormReadsBackAndNullIsEmpty)
{
    for (const Codec& codec : entityCodecs()) {
        SCOPED_TRACE(codec.name.toStdString());
        LogCapture log;
        QByteArray reencoded;
        // An empty sample would read back as null and make the round trip below pass without
        // testing any field.
        EXPECT_FALSE(codec.sample.isEmpty());
        EXPECT_TRUE(codec.read(codec.sample, &reencoded));
        EXPECT_EQ(toHex(reencoded), toHex(codec.sample));
        EXPECT_TRUE(codec.nullForm.isEmpty());
        EXPECT_TRUE(codec.read(QByteArray(), &reencoded));
        EXPECT_TRUE(reencoded.isEmpty());
        // Elements behind a record's own are ignored; in a container every element is a record.
        EXPECT_EQ(codec.read(withElementAppended(codec.sample), &reencoded), !codec.isContainer);
        // A refused container read gives back the sentinel, which shows that the target kept its
        // earlier content. For a record, the surplus element is gone after re-encoding.
        EXPECT_EQ(toHex(reencoded), toHex(codec.isContainer ? codec.sentinel : codec.sample));
        EXPECT_EQ(log.count(), codec.isContainer ? 1 : 0);
    }
}

TEST(EntitySerializerTest, RecordsReadBackFieldByField)
{
    // Re-encoding alone cannot catch a writer that puts one timestamp into both slots, because the
    // same bytes would come out again. Comparing fields does, given that the samples use different
    // values, such as 9000 and 9500 in the user picture.
    User user;
    ASSERT_TRUE(UserSerializer::fromByteArray(UserSerializer::toByteArray(sampleUser()), &user));
    expectSameUser(user, sampleUser());

    Room room;
    ASSERT_TRUE(RoomSerializer::fromByteArray(RoomSerializer::toByteArray(sampleRoom()), &room));
    EXPECT_EQ(room, sampleRoom());

    TextMessage textMessage;
    ASSERT_TRUE(TextMessageSerializer::fromByteArray(TextMessageSerializer::toByteArray(sampleTextMessage()),
                                                     &textMessage));
    EXPECT_EQ(textMessage, sampleTextMessage());

    Attachment attachment;
    ASSERT_TRUE(AttachmentSerializer::fromByteArray(AttachmentSerializer::toByteArray(sampleAttachment()), &attachment));
    EXPECT_EQ(attachment, sampleAttachment());

    UserPicture userPicture;
    ASSERT_TRUE(UserPictureSerializer::fromByteArray(UserPictureSerializer::toByteArray(sampleUserPicture()),
                                                     &userPicture));
    EXPECT_FALSE(userPicture.isNull());
    EXPECT_EQ(userPicture.userId(), 41);
    EXPECT_EQ(userPicture.imageData(), sampleUserPicture().imageData());
    EXPECT_EQ(userPicture.createdUtcMillis(), 9000);
    EXPECT_EQ(userPicture.lastModifiedUtcMillis(), 9500);

    UserSessionInfo info;
    ASSERT_TRUE(UserSessionInfoSerializer::fromByteArray(UserSessionInfoSerializer::toByteArray(sampleUserSessionInfo()),
                                                         &info));
    EXPECT_FALSE(info.isNull());
    EXPECT_EQ(info.userSessionIdHash(), QByteArray(16, '\x11'));
    EXPECT_EQ(info.userSessionCreatedUtcInMillis(), 1700000000000LL);
    EXPECT_EQ(info.clientIpV4Address(), 0xC0A80001u);
    EXPECT_EQ(info.clientType(), 4);

    // An id of 0 is no null marker: only the empty form is.
    Room zero;
    ASSERT_TRUE(RoomSerializer::fromByteArray(RoomSerializer::toByteArray(sampleRoom(0)), &zero));
    EXPECT_FALSE(zero.isNull());
}

TEST(EntitySerializerTest, ExactBytesAndLengths)
{
    // The room picture of the protocol description.
    const QByteArray picture = RoomPictureSerializer::toByteArray(sampleRoomPicture());
    // The layout is an Int64 id of 7, two byte arrays and two Int64 numbers. Numbers are
    // little-endian, so E8 03 is 0x03E8 = 1000 and D0 07 is 2000. The empty second array still
    // takes its five bytes of tag and length, giving 40 bytes in total.
    EXPECT_EQ(toHex(picture), toHex(hex("08 07 00 00 00 00 00 00 00  18 03 00 00 00 89 50 4E  18 00 00 00 00"
                                        "08 E8 03 00 00 00 00 00 00  08 D0 07 00 00 00 00 00 00")));
    RoomPicture readPicture;
    ASSERT_TRUE(RoomPictureSerializer::fromByteArray(picture, &readPicture));
    EXPECT_EQ(readPicture, sampleRoomPicture());

    // Tag 18 precedes the 16 hash bytes (hex 10), 08 the Int64 creation time, 07 a four-byte
    // address and 02 the one-byte client type.
    const QByteArray session = UserSessionInfoSerializer::toByteArray(sampleUserSessionInfo());
    EXPECT_EQ(toHex(session), toHex(hex("18 10 00 00 00 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11"
                                        "08 00 68 E5 CF 8B 01 00 00  07 01 00 A8 C0  02 04")));

    // String lengths are counted in UTF-8 bytes, not in QString units, since a letter outside
    // ASCII takes more than one byte.
    const auto utf8 = [](const QString& text) { return qsizetype(text.toUtf8().size()); };
    const User user = sampleUser();
    const Room room = sampleRoom();
    const TextMessage textMessage = sampleTextMessage();
    const Attachment attachment = sampleAttachment();
    struct Case
    {
        const char* name;
        qsizetype length;
        qsizetype expected;
    } cases[] = {
        {"user", UserSerializer::toByteArray(user).size(),
         46 + utf8(user.userName()) + utf8(user.passwordHash()) + user.properties().toByteArray().size()},
        {"room", RoomSerializer::toByteArray(room).size(),
         39 + utf8(room.roomName()) + room.properties().toByteArray().size()},
        {"text message", TextMessageSerializer::toByteArray(textMessage).size(),
         69 + utf8(textMessage.text()) + textMessage.properties().toByteArray().size()},
        {"attachment", AttachmentSerializer::toByteArray(attachment).size(),
         71 + utf8(attachment.fileName()) + 20 + attachment.properties().toByteArray().size()},
        {"user picture", UserPictureSerializer::toByteArray(sampleUserPicture()).size(), 37 + 6},
        {"room set", RoomSerializer::toByteArray(RoomSet({room, sampleRoom(8)})).size(),
         2 * (5 + RoomSerializer::toByteArray(room).size())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.length, c.expected) << c.name;
}

TEST(EntitySerializerTest, MalformedFormsAreRefusedWithOneLogLineAndNoChange)
{
    const QList<Codec> codecs = entityCodecs();
    // Returns a value, so a fatal assertion cannot be used here; an unknown name is recorded as a
    // failure and an empty Codec is returned.
    const auto codec = [&](const QString& name) {
        for (const Codec& c : codecs)
            if (c.name == name)
                return c;
        ADD_FAILURE() << name.toStdString();
        return Codec();
    };
    // The value 1 would fit, but a room's type must be an Int8 element; the tag decides, not the
    // number.
    ArgList roomWithInt16Type;
    roomWithInt16Type.appendInt64(7);
    roomWithInt16Type.appendInt16(1);
    ArgList containerOfInt64;
    containerOfInt64.appendInt64(7);
    // The good room comes first, so a reader that stored records as it went would change the
    // target before failing.
    ArgList goodAndBrokenRooms;
    goodAndBrokenRooms.appendByteArray(RoomSerializer::toByteArray(sampleRoom(1)));
    goodAndBrokenRooms.appendByteArray(withoutLastElement(RoomSerializer::toByteArray(sampleRoom(2))));

    struct Case
    {
        QString codec;
        QByteArray bytes;
        QString logLine;
    };
    // Indexes count from 0. A user has eight elements, so cutting the last makes index 7
    // unreadable, and the other shortened records follow the same pattern. The last row wraps a
    // nine-byte record that holds an id and nothing else, so it fails at index 1.
    const QList<Case> cases = {
        {"User", withoutLastElement(codec("User").sample), "\"Cannot read qint64 by index 7\""},
        {"TextMessage", withoutLastElement(codec("TextMessage").sample), "\"Cannot read qint64 by index 9\""},
        {"Attachment", withoutLastElement(codec("Attachment").sample), "\"Cannot read qint64 by index 9\""},
        {"Room", withoutLastElement(codec("Room").sample), "\"Cannot read qint64 by index 5\""},
        {"UserPicture", withoutLastElement(codec("UserPicture").sample), "\"Cannot read qint64 by index 4\""},
        {"RoomPicture", withoutLastElement(codec("RoomPicture").sample), "\"Cannot read qint64 by index 4\""},
        {"UserSessionInfo", withoutLastElement(codec("UserSessionInfo").sample), "\"Cannot read qint8 by index 3\""},
        {"Room", roomWithInt16Type.data(), "\"Cannot read qint8 by index 1\""},
        {"RoomSet", containerOfInt64.data(), "\"Cannot read QByteArray by index 0\""},
        {"QList<User>", containerOfInt64.data(), "\"Cannot read QByteArray by index 0\""},
        // Only the record reader's line: the container adds none of its own.
        {"RoomSet", goodAndBrokenRooms.data(), "\"Cannot read qint64 by index 5\""},
        {"AttachmentSet", hex("18 09 00 00 00 08 01 00 00 00 00 00 00 00"), "\"Cannot read qint64 by index 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.codec + QLatin1Char(' ') + toHex(c.bytes)).toStdString());
        const Codec target = codec(c.codec);
        LogCapture log;
        QByteArray reencoded;
        EXPECT_FALSE(target.read(c.bytes, &reencoded));
        // The target still encodes to the sentinel, so no field read before the failure has been
        // stored.
        EXPECT_EQ(toHex(reencoded), toHex(target.sentinel));
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.logLine});
        // The check above sees critical messages alone; this one rules out extra lines of any
        // other level.
        EXPECT_EQ(log.count(), 1);
    }
    // Non-empty bytes that are no element list at all: a lone Int64 tag without its payload.
    for (const Codec& target : codecs) {
        SCOPED_TRACE(target.name.toStdString());
        LogCapture log;
        QByteArray reencoded;
        // Here the bytes cannot be split into elements, so the refusal comes before any field is
        // read and the log line is the same for every codec.
        EXPECT_FALSE(target.read(hex("08"), &reencoded));
        EXPECT_EQ(toHex(reencoded), toHex(target.sentinel));
        EXPECT_EQ(log.messages(), QStringList{"\"Cannot create ArgList from QByteArray\""});
    }
}

TEST(EntitySerializerTest, NumbersOutsideAnEnumerationReadAsItsFallback)
{
    LogCapture log;
    User user;
    // An unknown number is no reason to refuse the record: the read succeeds, the field takes a
    // fallback and a critical line is logged.
    ASSERT_TRUE(UserSerializer::fromByteArray(
        replaced(UserSerializer::toByteArray(sampleUser()), 3, [](ArgList* a) { a->appendInt8(7); }), &user));
    EXPECT_EQ(user.status(), UserStatus::Suspended);
    Room room;
    ASSERT_TRUE(RoomSerializer::fromByteArray(
        replaced(RoomSerializer::toByteArray(sampleRoom()), 1, [](ArgList* a) { a->appendInt8(-1); }), &room));
    EXPECT_EQ(room.roomType(), RoomType::Private);
    TextMessage textMessage;
    // The inner call changes element 4 and the outer one element 5, so a single read has to report
    // two values. 257 does not fit in eight bits and would shrink to 1 if narrowed, so the log
    // line also shows that the full Int16 was examined.
    ASSERT_TRUE(TextMessageSerializer::fromByteArray(
        replaced(replaced(TextMessageSerializer::toByteArray(sampleTextMessage()), 4,
                          [](ArgList* a) { a->appendInt16(257); }),
                 5, [](ArgList* a) { a->appendInt8(9); }),
        &textMessage));
    EXPECT_EQ(textMessage.textMessageType(), TextMessageType::Regular);
    EXPECT_EQ(textMessage.textMarkupType(), TextMarkupType::TextPlain);
    Attachment attachment;
    ASSERT_TRUE(AttachmentSerializer::fromByteArray(
        replaced(AttachmentSerializer::toByteArray(sampleAttachment()), 3, [](ArgList* a) { a->appendInt8(2); }),
        &attachment));
    EXPECT_EQ(attachment.attachmentState(), AttachmentState::Initial);
    UserSessionInfo info;
    // -128 is the lowest Int8. The client type falls back to 0 while the rest of the session is
    // read as usual.
    ASSERT_TRUE(UserSessionInfoSerializer::fromByteArray(
        replaced(UserSessionInfoSerializer::toByteArray(sampleUserSessionInfo()), 3,
                 [](ArgList* a) { a->appendInt8(-128); }),
        &info));
    EXPECT_EQ(info.clientType(), 0);
    // One capture covers all five reads, so the lines must appear in reading order, with the
    // message type's 257 ahead of the markup type's 9. The wording depends on the enumeration:
    // some report an intValue, others a value.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{"Unexpected intValue: 7", "Unexpected value: -1", "Unexpected value: 257",
                           "Unexpected value: 9", "Unexpected intValue: 2", "Unexpected intValue: -128"}));
}
