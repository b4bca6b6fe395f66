/*
 * Pins the argument lists of the messages that compare and fetch text messages: summary checksums,
 * pages, modification times, messages by id, the latest in a room, and bundles over several rooms.
 * Samples are written and read back, then hand-built lists probe each reader's rules on length,
 * item type, repeats and nested bytes, along with the log lines a refusal leaves. The rules differ
 * between the messages, above all in what is ignored and what is refused. A separate test covers
 * the byte cap that makes a TextMessagesResponse drop messages while it is written.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;
using test_support::hex;
using test_support::LogCapture;

namespace {

// Both times are derived from the id, so messages with different ids differ in more than the id.
// The text can be replaced to reach the sizes that the cap test needs.
TextMessage textMessage(qint64 id, const QString& text = QStringLiteral("t"))
{
    return TextMessage(id, 2, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text, TextMessageProperties(),
                       1000 + id, 2000 + id);
}

Attachment attachment(qint64 id)
{
    return Attachment(id, 5, 3, AttachmentState::Initial, QStringLiteral("a.txt"), 10, QByteArray(20, '\x01'),
                      AttachmentProperties(), 1000, 2000);
}

// Two bytes are enough here; Texts expects them as the hex digits 01ff.
const QByteArray kChecksum = QByteArray::fromHex("01ff");
const EntityPageList kPages{EntityPage(1, 3, QByteArray(20, '\x0a')), EntityPage(4, 4, QByteArray(20, '\x0b'))};
// Id 2 is left out, so the samples that use it with the range 1 to 3 show that a range may have
// gaps.
const EntityIdToLastModifiedMap kIdToLastModified{{1, 100}, {3, 300}};

}  // namespace

TEST(TextMessageSyncTest, SamplesRoundTrip)
{
    // Given in descending order on purpose; the set is compared as a whole after the round trip.
    const TextMessageSet twoMessages(QList<TextMessage>{textMessage(7), textMessage(4)});
    // The samples include values that a stricter reader might reject: an empty checksum for room 7
    // and the negative id -1.
    message_test::expectRoundTrips(
        TextMessageSummaryChecksumsRequest(1, 25),
        TextMessageSummaryChecksumsResponse(2, {{3, kChecksum}, {7, QByteArray()}}),
        TextMessagePagesRequest(3, 7, 25), TextMessagePagesResponse(4, 7, kPages),
        TextMessageIdToLastModifiedRequest(5, 7, EntityIdRange(1, 3)),
        TextMessageIdToLastModifiedResponse(6, 7, EntityIdRange(1, 3), kIdToLastModified),
        TextMessagesRequest(7, FlatSet<qint64>{9, 4, -1}), TextMessagesResponse(8, twoMessages),
        LatestTextMessagesInRoomRequest(9, 3, 4, 50),
        LatestTextMessagesInRoomResponse(10, 3, twoMessages, AttachmentSet({attachment(11), attachment(12)})),
        TextMessageBundleRequest(11, {{7, 100}, {3, 50}}),
        TextMessageBundleResponse(12, twoMessages, AttachmentSet({attachment(11)})));
}

TEST(TextMessageSyncTest, WrittenBodies)
{
    // Raw ids are little-endian: 0x0102 becomes 02 01 followed by six zero bytes, and it comes
    // after 1 although it was given first. A modification entry takes 16 bytes, the id and then
    // the time. The range 4 to 2 is written as given, without being put in order. A default pages
    // request writes a page size of 0, not 10, because 10 is only filled in on reading.
    message_test::expectWrittenBodies({
        // Ids as raw 8-byte values, ascending.
        {TextMessagesRequest(1, FlatSet<qint64>{0x0102, 1}).toArgs(),
         Body().int32(1).bytes(hex("01 00 00 00 00 00 00 00  02 01 00 00 00 00 00 00"))},
        // The pairs as one flat list in room order.
        {TextMessageBundleRequest(1, {{7, 100}, {3, 50}}).toArgs(), Body().int32(1).int64List({3, 50, 7, 100})},
        {TextMessageIdToLastModifiedResponse(1, 7, EntityIdRange(4, 2), EntityIdToLastModifiedMap{{2, 0x10}}).toArgs(),
         Body().int32(1).int64(7).int64(4).int64(2).bytes(hex("02 00 00 00 00 00 00 00  10 00 00 00 00 00 00 00"))},
        // The filler items are written empty.
        {TextMessagesResponse(1, TextMessageSet()).toArgs(), Body().int32(1).bytes(QByteArray()).bytes(QByteArray())},
        {LatestTextMessagesInRoomResponse(1, 3, TextMessageSet(), AttachmentSet()).toArgs(),
         Body().int32(1).int64(3).bytes(QByteArray()).bytes(QByteArray()).bytes(QByteArray())},
        // The page sizes are always written.
        {TextMessageSummaryChecksumsRequest(1, 10).toArgs(), Body().int32(1).int32(10)},
        {TextMessagePagesRequest().toArgs(), Body().int32(0).int64(0).int32(0)},
    });
}

// The page size is read only at exactly one list length; it is never checked.
TEST(TextMessageSyncTest, PageSizeRequestBodies)
{
    // The parameter is generic so that one check serves both request types.
    const auto perPage = [](int expected) {
        return [expected](const auto& m) { EXPECT_EQ(m.textMessagesPerPage(), expected); };
    };
    // The size is read only from a list of exactly two items. With three items the second is not
    // even looked at, so an Int64 there passes and the size is 10. With two items the same Int64
    // is read, has the wrong type and makes the message null with a size of 0.
    message_test::expectBodyCases<TextMessageSummaryChecksumsRequest>({
        {"one item asks for 10", Body().int32(1), false, perPage(10), {}},
        {"two items", Body().int32(1).int32(25), false, perPage(25), {}},
        {"0 passes", Body().int32(1).int32(0), false, perPage(0), {}},
        {"-3 passes", Body().int32(1).int32(-3), false, perPage(-3), {}},
        {"three items ask for 10 whatever the second", Body().int32(1).int64(25).int32(7), false, perPage(10), {}},
        {"two items, the second an Int64", Body().int32(1).int64(25), true, perPage(0),
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:25]"))}},
    });
    // The same rule moved on by one item, because the room comes first: the size counts only when
    // there are exactly three items. The room itself is required.
    message_test::expectBodyCases<TextMessagePagesRequest>({
        {"two items ask for 10", Body().int32(1).int64(7), false,
         [](const TextMessagePagesRequest& m) {
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_EQ(m.textMessagesPerPage(), 10);
         },
         {}},
        {"three items", Body().int32(1).int64(7).int32(25), false, perPage(25), {}},
        {"four items ask for 10", Body().int32(1).int64(7).string(QString()).int32(25), false, perPage(10), {}},
        {"three items, the third an Int64", Body().int32(1).int64(7).int64(25), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, Int64:25]"))}},
        {"no room", Body().int32(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
}

TEST(TextMessageSyncTest, RequestBodies)
{
    // The two ends of the range are not compared, so 9 to 3 passes unchanged and code that uses
    // the range has to cope with that. Both ends must be present; otherwise the message and its
    // range are null.
    message_test::expectBodyCases<TextMessageIdToLastModifiedRequest>({
        {"a first id above the last is kept", Body().int32(1).int64(7).int64(9).int64(3), false,
         [](const TextMessageIdToLastModifiedRequest& m) {
             EXPECT_EQ(m.roomId(), 7);
             EXPECT_EQ(m.textMessageIdRange(), EntityIdRange(9, 3));
         },
         {}},
        {"no last id", Body().int32(1).int64(7).int64(9), true,
         [](const TextMessageIdToLastModifiedRequest& m) { EXPECT_TRUE(m.textMessageIdRange().isNull()); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, Int64:9]"))}},
    });
    const QByteArray id5 = hex("05 00 00 00 00 00 00 00");
    const QByteArray id2 = hex("02 00 00 00 00 00 00 00");
    // Compared as a list so that the ascending order of the set is checked as well.
    const auto ids = [](const QList<qint64>& expected) {
        return [expected](const TextMessagesRequest& m) { EXPECT_EQ(m.textMessageIds().toList(), expected); };
    };
    // The number of ids is the byte length divided by 8, rounded down. So 20 bytes give two ids
    // and the last 4 bytes are dropped, while 7 bytes give an empty set; neither is refused or
    // logged. Repeated ids collapse because the ids are held in a set.
    message_test::expectBodyCases<TextMessagesRequest>({
        {"20 bytes hold two ids", Body().int32(1).bytes(id5 + id2 + hex("07 07 07 07")), false, ids({2, 5}), {}},
        {"the same id twice is held once", Body().int32(1).bytes(id5 + id5), false, ids({5}), {}},
        {"7 bytes hold none", Body().int32(1).bytes(id5.left(7)), false, ids({}), {}},
        {"ids as a list", Body().int32(1).int64List({5}), true, ids({}),
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64List(1)[5]]"))}},
    });
    // The limit must be an Int32; an Int64 is not narrowed, even when its value would fit.
    message_test::expectBodyCases<LatestTextMessagesInRoomRequest>({
        {"a limit of the wrong item type", Body().int32(1).int64(3).int64(4).int64(50), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:3, Int64:4, Int64:50]"))}},
    });
    const auto rooms = [](const QMap<qint64, qint64>& expected) {
        return [expected](const TextMessageBundleRequest& m) { EXPECT_EQ(m.roomIdToMinTextMessageIdMap(), expected); };
    };
    // The flat list is read in steps of two, room and then message id. An odd length such as 7,
    // 100, 3 leaves a room without a value and refuses the whole message, so the valid first pair
    // is not kept either. An empty list is a valid empty map.
    message_test::expectBodyCases<TextMessageBundleRequest>({
        {"7, 100, 3, 50", Body().int32(1).int64List({7, 100, 3, 50}), false, rooms({{3, 50}, {7, 100}}), {}},
        {"7, 100, 7, 120: the later value", Body().int32(1).int64List({7, 100, 7, 120}), false, rooms({{7, 120}}), {}},
        {"an empty list", Body().int32(1).int64List({}), false, rooms({}), {}},
        {"three ids", Body().int32(1).int64List({7, 100, 3}), true, rooms({}),
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64List(3)[7, 100, 3]]"))}},
        {"no list", Body().int32(1), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int32:1]"))}},
    });
}

TEST(TextMessageSyncTest, ResponseBodies)
{
    // Wraps an inner list as the bytes of the second item, behind request id 1.
    const auto checksums = [](const ArgList& inner) { return Body().int32(1).bytes(inner.data()); };
    // The inner list alternates room and checksum, so three items are refused. That failure is
    // logged twice, first with the inner list and then with the outer one. Long byte arrays are
    // shortened in the log to their first and last three bytes; the length in that line is
    // computed, so the test does not fix the encoded size.
    message_test::expectBodyCases<TextMessageSummaryChecksumsResponse>({
        {"a repeated room keeps the later checksum",
         checksums(Body().int64(3).bytes("a").int64(3).bytes("b").int64(1).bytes(QByteArray())), false,
         [](const TextMessageSummaryChecksumsResponse& m) {
             EXPECT_EQ(m.roomIdToChecksumMap(), (QMap<qint64, QByteArray>{{1, QByteArray()}, {3, "b"}}));
         },
         {}},
        {"an inner list of three items", checksums(Body().int64(3).bytes("a").int64(4)), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:3, ByteArray(1)[97], Int64:4]")),
          wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(%1)[8, 3, 0 .. 0, 0, 0]]")
                        .arg(ArgList(Body().int64(3).bytes("a").int64(4)).data().size()))}},
        {"inner bytes that are no list", Body().int32(1).bytes("\x01"), true, nullptr,
         {QStringLiteral("Cannot create args"), wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(1)[1]]"))}},
    });
    // The range is fixed at 1 to 3, so only the map bytes vary.
    const auto map = [](const QByteArray& bytes) { return Body().int32(1).int64(7).int64(1).int64(3).bytes(bytes); };
    // Unlike the id bytes of TextMessagesRequest, the length must be a whole number of 16-byte
    // entries: 24 bytes are one and a half entries and 8 are half of one, and both are refused
    // instead of being cut. Zero bytes are a valid empty map.
    message_test::expectBodyCases<TextMessageIdToLastModifiedResponse>({
        {"empty map bytes", map(QByteArray()), false,
         [](const TextMessageIdToLastModifiedResponse& m) {
             EXPECT_EQ(m.requestedTextMessageIdRange(), EntityIdRange(1, 3));
             EXPECT_TRUE(m.textMessageIdToLastModifiedMap().isEmpty());
         },
         {}},
        {"24 bytes", map(QByteArray(24, '\0')), true, nullptr,
         {QStringLiteral("Invalid byteArray.length(): 24"),
          wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, Int64:1, Int64:3, ByteArray(24)[0, 0, 0 .. 0, 0, 0]]"))}},
        {"8 bytes", map(QByteArray(8, '\0')), true, nullptr,
         {QStringLiteral("Invalid byteArray.length(): 8"),
          wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:7, Int64:1, Int64:3, ByteArray(8)[0, 0, 0 .. 0, 0, 0]]"))}},
    });
    // Two levels of nesting: a page that lacks its third item, inside a list holding that one
    // page.
    const QByteArray badPage = ArgList(Body().bytes(ArgList(Body().int64(1).int64(3)).data())).data();
    // The failure is logged once at each level from the inside out: the page, the list of pages,
    // then the whole message. A change to one level's logging therefore shows up in this order.
    message_test::expectBodyCases<TextMessagePagesResponse>({
        {"a page without its checksum", Body().int32(1).int64(7).bytes(badPage), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:1, Int64:3]")), wrongArgs(ArgList(Body().bytes(ArgList(Body().int64(1).int64(3)).data())).toString()),
          wrongArgs(ArgList(Body().int32(1).int64(7).bytes(badPage)).toString())}},
    });
    // Serialized directly, so the cases below can place a valid set in lists that the message
    // classes themselves would not write.
    const QByteArray oneMessage = TextMessageSerializer::toByteArray(TextMessageSet(textMessage(4)), 1000, nullptr);
    const QByteArray oneAttachment = AttachmentSerializer::toByteArray(AttachmentSet({attachment(11)}));
    // A single byte, which is too little for the list decoder.
    const QByteArray notAList("\x01");
    // The writer adds an empty third item, but the reader does without it, so a list that ends
    // after the set is accepted. A set that fails to decode leaves two lines, the decoder's and
    // the argument line.
    message_test::expectBodyCases<TextMessagesResponse>({
        {"two items: the third is never read", Body().int32(1).bytes(oneMessage), false,
         [](const TextMessagesResponse& m) { EXPECT_EQ(m.textMessages(), TextMessageSet(textMessage(4))); }, {}},
        {"a set that does not decode", Body().int32(1).bytes(notAList), true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""),
          wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(1)[1]]"))}},
    });
    // The fourth item is a filler whose type is not checked, but it must be there, since the
    // attachments are read from the fifth position. With only four items that position is missing
    // and the message is refused.
    message_test::expectBodyCases<LatestTextMessagesInRoomResponse>({
        {"a fourth item of any type", Body().int32(1).int64(3).bytes(oneMessage).int32(0).bytes(oneAttachment), false,
         [](const LatestTextMessagesInRoomResponse& m) {
             EXPECT_EQ(m.roomId(), 3);
             EXPECT_EQ(m.textMessages().size(), 1);
             EXPECT_EQ(m.attachments(), AttachmentSet({attachment(11)}));
         },
         {}},
        {"four items", Body().int32(1).int64(3).bytes(oneMessage).bytes(QByteArray()), true, nullptr,
         {wrongArgs(ArgList(Body().int32(1).int64(3).bytes(oneMessage).bytes(QByteArray())).toString())}},
    });
    // When a set fails to decode, the bundle response is null but leaves only the decoder's line,
    // where TextMessagesResponse adds the argument line. Both items are fetched before either is
    // decoded, so in the last case the bad message bytes go unnoticed and only the missing item is
    // logged.
    message_test::expectBodyCases<TextMessageBundleResponse>({
        {"both sets", Body().int32(1).bytes(oneMessage).bytes(oneAttachment), false,
         [](const TextMessageBundleResponse& m) {
             EXPECT_EQ(m.textMessages().size(), 1);
             EXPECT_EQ(m.attachments().size(), 1);
         },
         {}},
        {"a message set that does not decode: the decoder's line alone",
         Body().int32(1).bytes(notAList).bytes(oneAttachment), true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\"")}},
        {"an attachment set that does not decode: the decoder's line alone",
         Body().int32(1).bytes(oneMessage).bytes(notAList), true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\"")}},
        {"no attachment set: the reader refuses before any decoding", Body().int32(1).bytes(notAList), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, ByteArray(1)[1]]"))}},
    });
}

// The set of a TextMessagesResponse stays within 7,549,747 bytes: the lowest ids that fit, and
// the count of those left out.
TEST(TextMessageSyncTest, MessageSetCap)
{
    // The literal is repeated here so that a change to the constant fails the test; the sizes
    // below are chosen to suit it.
    EXPECT_EQ(TextMessagesResponse::maxTextMessagesByteCount, 7549747);
    // Two of these texts take 6,291,456 bytes and fit under the cap, while three take 9,437,184
    // and do not, at one byte for each letter.
    const QString third(3 * 1024 * 1024, QLatin1Char('a'));
    // The text alone is as long as the cap, so the other fields of the message push it over.
    const QString tooBig(TextMessagesResponse::maxTextMessagesByteCount, QLatin1Char('b'));
    struct Case
    {
        const char* what;
        QList<TextMessage> messages;
        // In ascending order. Its size also gives the expected count of messages left out, so the
        // ids in a case must be distinct.
        QList<qint64> expectedIds;
    };
    // Messages are taken in id order, not in the order given, and writing stops at the first that
    // does not fit. In the second case message 2 is small enough but comes after the oversized
    // message 1, so both are left out and the set is empty.
    const Case cases[] = {
        {"three of 3 MiB: the two lowest ids",
         {textMessage(9, third), textMessage(3, third), textMessage(5, third)}, {3, 5}},
        {"the first alone is too big", {textMessage(1, tooBig), textMessage(2, QStringLiteral("small"))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextMessageSet set(c.messages);
        // Must exist before toArgs runs, because the overflow line is logged while the message is
        // being written.
        LogCapture log;
        const ArgList body = TextMessagesResponse(1, set).toArgs();
        // Compares the whole log, so exactly one line is allowed however many messages are
        // dropped: the count is 3 - 2 = 1 in the first case and 2 - 0 = 2 in the second.
        EXPECT_EQ(log.messages(),
                  QStringList{QStringLiteral("%1 TextMessages were not serialized due to buffer overflow.")
                                  .arg(c.messages.size() - c.expectedIds.size())});
        QByteArray setForm;
        // Item 0 is the request id, item 1 the set. Without those bytes the size check below would
        // pass on an empty array.
        ASSERT_TRUE(body.getByteArray(1, &setForm));
        EXPECT_LE(setForm.size(), TextMessagesResponse::maxTextMessagesByteCount);
        // A cut set must still be readable, even when nothing is left in it.
        const TextMessagesResponse read = TextMessagesResponse::fromArgs(body);
        ASSERT_FALSE(read.isNull());
        QList<qint64> ids;
        for (const TextMessage& message : read.textMessages())
            ids.append(message.textMessageId());
        EXPECT_EQ(ids, c.expectedIds);
    }
    // The uncapped sets take the same messages whole.
    const TextMessageSet big({textMessage(9, third), textMessage(3, third), textMessage(5, third)});
    // A fresh capture, since the ones in the loop ended with their iterations. It spans both
    // writing and reading.
    LogCapture log;
    EXPECT_EQ(LatestTextMessagesInRoomResponse::fromArgs(LatestTextMessagesInRoomResponse(1, 3, big, {}).toArgs())
                  .textMessages(),
              big);
    // No overflow line may appear: LatestTextMessagesInRoomResponse does not apply the cap,
    // although the same three messages exceed it.
    EXPECT_EQ(log.count(), 0);
}

TEST(TextMessageSyncTest, Texts)
{
    // Maps are printed in full and in key order, so room 3 comes before room 7 even when given
    // second, and an empty checksum leaves nothing after the colon. Message and attachment sets
    // show only their size. The pages text is taken from kPages itself, so this test fixes where
    // it appears but not its format.
    message_test::expectTexts({
        {TextMessageSummaryChecksumsRequest(1, 10).toString(),
         "TextMessageSummaryChecksumsRequest[requestId()=1, m_textMessagesPerPage=10]"},
        {TextMessageSummaryChecksumsRequest().toString(), "TextMessageSummaryChecksumsRequest[Null]"},
        {TextMessageSummaryChecksumsResponse(2, {{7, QByteArray()}, {3, kChecksum}}).toString(),
         "TextMessageSummaryChecksumsResponse[m_requestId=2, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_roomIdToChecksumMap={3:01ff, 7:}]"},
        {TextMessagePagesRequest(3, 7, 25).toString(),
         "TextMessagePagesRequest[requestId()=3, m_roomId=7, m_textMessagesPerPage=25]"},
        {TextMessagePagesResponse(4, 7, kPages).toString(),
         "TextMessagePagesResponse[m_requestId=4, m_error=ResponseError[m_errorCode=0, m_errorText=], m_roomId=7, "
         "m_textMessagePages="
             + kPages.toString() + "]"},
        {TextMessageIdToLastModifiedRequest(5, 7, EntityIdRange(9, 3)).toString(),
         "TextMessageIdToLastModifiedRequest[requestId()=5, m_roomId=7, m_textMessageIdRange=EntityIdRange[9..3]]"},
        {TextMessageIdToLastModifiedResponse(6, 7, EntityIdRange(1, 3), kIdToLastModified).toString(),
         "TextMessageIdToLastModifiedResponse[m_requestId=6, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_roomId=7, m_requestedTextMessageIdRange=EntityIdRange[1..3], "
         "m_textMessageIdToLastModifiedMap=EntityIdToLastModifiedMap[1:100, 3:300]]"},
        {TextMessagesRequest(7, FlatSet<qint64>{9, 4}).toString(), "TextMessagesRequest[requestId()=7, m_textMessageIds.size()=2]"},
        {TextMessagesResponse(8, TextMessageSet(textMessage(4))).toString(),
         "TextMessagesResponse[m_requestId=8, m_error=ResponseError[m_errorCode=0, m_errorText=], m_textMessages.size()=1]"},
        {LatestTextMessagesInRoomRequest(9, 3, 4, 50).toString(),
         "LatestTextMessagesInRoomRequest[requestId()=9, m_roomId=3, m_greaterThanTextMessageId=4, "
         "m_maxTextMessagesLimit=50]"},
        {LatestTextMessagesInRoomResponse(10, 3, TextMessageSet(textMessage(4)), AttachmentSet()).toString(),
         "LatestTextMessagesInRoomResponse[m_requestId=10, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_roomId=3, m_textMessages.size()=1, m_attachments.size()=0]"},
        {TextMessageBundleRequest(11, {{7, 100}, {3, 50}}).toString(),
         "TextMessageBundleRequest[requestId()=11, m_roomIdToMinTextMessageIdMap=[3=50, 7=100]]"},
        {TextMessageBundleRequest().toString(), "TextMessageBundleRequest[Null]"},
        {TextMessageBundleResponse(12, TextMessageSet(), AttachmentSet({attachment(11)})).toString(),
         "TextMessageBundleResponse[m_requestId=12, m_error=ResponseError[m_errorCode=0, m_errorText=], "
         "m_textMessages.size()=0, m_attachments.size()=1]"},
    });
}
