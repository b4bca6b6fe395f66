/*
 * Pins down the messages that compare attachments in ever finer steps: a checksum per room, pages
 * of id ranges with checksums, last-modified times within a range, and at last the records for a
 * set of ids. Bodies are built by hand to fix item order, default values and packed byte layouts,
 * and to show which damage is tolerated and which makes the message null. The last test covers the
 * size limit on a response with records. Ids and times are packed as 8-byte numbers, which one
 * helper builds for the tests.
 */
#include "MessageRoundTrip.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;
using test_support::LogCapture;

namespace {

const QByteArray kDigest = QByteArray::fromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709");
// Has the same length as kDigest but other content, so entries with swapped checksums do not
// compare equal.
const QByteArray kOtherDigest = QByteArray(20, '\x0b');

// Builds records that differ in id alone, so a test can tell them apart by that id.
Attachment attachment(qint64 attachmentId)
{
    return Attachment(attachmentId, 11, 5, AttachmentState::ReadyForDownloadFromServerToClient,
                      QStringLiteral("report.pdf"), 2048, kDigest, AttachmentProperties(), 1700000000000,
                      1700000000001);
}

// Ids as 8 bytes each, little-endian, in the order given.
QByteArray packedIds(const QList<qint64>& ids)
{
    QByteArray bytes;
    for (const qint64 id : ids) {
        // The shift runs from 0 to 56, lowest byte first: 3 becomes 03 and seven zero bytes.
        // Casting to quint64 keeps the shift well defined for negative ids, so -1 becomes eight
        // bytes of ff.
        for (int shift = 0; shift < 64; shift += 8)
            bytes.append(char((quint64(id) >> shift) & 0xff));
    }
    return bytes;
}

}  // namespace

TEST(AttachmentSyncTest, SamplesRoundTrip)
{
    // The second page holds the single id 12, and ids 10 and 11 belong to no page, so pages need
    // not be adjacent.
    const EntityPageList pages{EntityPage(3, 9, kDigest), EntityPage(12, 12, kOtherDigest)};
    // The samples include a page size of -3, an id of -1 and a time of -200: the messages carry
    // such values unchanged, and range checks are up to the code that uses them. Keys and ids are
    // also given out of order.
    message_test::expectRoundTrips(
        AttachmentSummaryChecksumsRequest(1, 25), AttachmentSummaryChecksumsRequest(2, -3),
        AttachmentSummaryChecksumsResponse(3, {{4, kDigest}, {2, kOtherDigest}}),
        AttachmentPagesRequest(4, 5, 0), AttachmentPagesResponse(5, 5, pages), AttachmentPagesResponse(6, 5, {}),
        AttachmentIdToLastModifiedRequest(7, 5, EntityIdRange(3, 9)),
        AttachmentIdToLastModifiedResponse(8, 5, EntityIdRange(3, 9), {{3, 100}, {9, -200}}),
        AttachmentsRequest(9, FlatSet<qint64>{9, 3, -1}),
        AttachmentsResponse(10, AttachmentSet({attachment(9), attachment(3)})));
}

// The page size is read by the length of the whole list, not by what follows.
TEST(AttachmentSyncTest, PageSizeBodies)
{
    // The inner lambda is generic because two request types share it, and it copies the expected
    // value because it is called after this function has returned.
    const auto pageSize = [](qint32 expected) {
        return [expected](const auto& m) { EXPECT_EQ(m.attachmentsPerPage(), expected); };
    };
    // The size is read when the list has exactly two items; any other accepted length gives 10.
    // Even a mistyped size passes unnoticed when a third item follows. A refused message reports
    // 0, so the 10 comes from reading a valid body. Appending an item to this request would make
    // such a reader drop the sender's size.
    message_test::expectBodyCases<AttachmentSummaryChecksumsRequest>({
        {"the request id alone", Body().int32(7), false, pageSize(10), {}},
        {"two items", Body().int32(7).int32(25), false, pageSize(25), {}},
        {"three items: the size is not read", Body().int32(7).int32(25).int32(1), false, pageSize(10), {}},
        {"three items, a mistyped size not read", Body().int32(7).int64(25).int32(1), false, pageSize(10), {}},
        {"an Int64 size", Body().int32(7).int64(25), true, pageSize(0),
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:25]"))}},
        {"no request id", Body().int64(7), true, nullptr, {wrongArgs(QStringLiteral("ArgList[Int64:7]"))}},
    });
    // The room id moves the rule up by one: the size counts when there are exactly three items. A
    // size of 0 is kept as sent and not replaced by 10, so code that divides by it has to guard
    // against 0.
    message_test::expectBodyCases<AttachmentPagesRequest>({
        {"a size of 0", Body().int32(7).int64(5).int32(0), false,
         [](const AttachmentPagesRequest& m) {
             EXPECT_EQ(m.roomId(), 5);
             EXPECT_EQ(m.attachmentsPerPage(), 0);
         },
         {}},
        {"no size", Body().int32(7).int64(5), false, pageSize(10), {}},
        {"four items: the size is not read", Body().int32(7).int64(5).int32(25).int32(1), false, pageSize(10), {}},
        {"an Int64 size", Body().int32(7).int64(5).int64(25), true,
         [](const AttachmentPagesRequest& m) { EXPECT_EQ(m.roomId(), 0); },
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int64:5, Int64:25]"))}},
        {"an Int32 room id", Body().int32(7).int32(5), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:7, Int32:5]"))}},
    });
}

TEST(AttachmentSyncTest, PackedAttachmentIds)
{
    // The set drops the second 9 and sorts the rest, so 9, 3, 9 is sent as 16 bytes: 3, then 9.
    EXPECT_EQ(AttachmentsRequest(1, FlatSet<qint64>{9, 3, 9}).toArgs().data(),
              ArgList(Body().int32(1).bytes(packedIds({3, 9}))).data());
    // An empty set still writes its item, as zero bytes.
    EXPECT_EQ(AttachmentsRequest(1, FlatSet<qint64>()).toArgs().data(), ArgList(Body().int32(1).bytes(QByteArray())).data());
    const auto ids = [](const FlatSet<qint64>& expected) {
        return [expected](const AttachmentsRequest& m) { EXPECT_EQ(m.attachmentIds(), expected); };
    };
    // The number of ids is the byte count divided by 8, rounded down: 20 bytes give 2 ids and 7
    // give none, without a log line. Order and repeats in the input do not matter, as the result
    // is a set. The id 0x0102030405060708 has eight different bytes, so a wrong byte order would
    // show.
    message_test::expectBodyCases<AttachmentsRequest>({
        {"20 bytes: two ids, the last 4 bytes ignored", Body().int32(1).bytes(packedIds({9, 3}) + "\x01\x02\x03\x04"),
         false, ids({3, 9}), {}},
        {"repeats and negative ids", Body().int32(1).bytes(packedIds({9, -1, 9, 0x0102030405060708})), false,
         ids({-1, 9, 0x0102030405060708}), {}},
        {"7 bytes: no id", Body().int32(1).bytes(QByteArray(7, '\x01')), false, ids({}), {}},
        {"empty bytes", Body().int32(1).bytes(QByteArray()), false, ids({}), {}},
        {"an id list instead", Body().int32(1).int64List({3}), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64List(1)[3]]"))}},
    });
}

TEST(AttachmentSyncTest, RangesAndMaps)
{
    // A null range is written as bounds 0 and 0, and the first case below reads those as a range
    // that is not null. Nullness is therefore lost on the way, and a receiver cannot use it to
    // mean "no range".
    EXPECT_EQ(AttachmentIdToLastModifiedRequest(1, 5, EntityIdRange()).toArgs().data(),
              ArgList(Body().int32(1).int64(5).int64(0).int64(0)).data());
    message_test::expectBodyCases<AttachmentIdToLastModifiedRequest>({
        {"bounds 0 and 0: a range that is not null", Body().int32(1).int64(5).int64(0).int64(0), false,
         [](const AttachmentIdToLastModifiedRequest& m) { EXPECT_EQ(m.attachmentIdRange(), EntityIdRange(0, 0)); }, {}},
        {"no last id", Body().int32(1).int64(5).int64(0), true,
         [](const AttachmentIdToLastModifiedRequest& m) { EXPECT_TRUE(m.attachmentIdRange().isNull()); },
         {wrongArgs(QStringLiteral("ArgList[Int32:1, Int64:5, Int64:0]"))}},
    });

    // Request id 1, room 5 and the requested range 3 to 9; each case adds its own map bytes.
    const auto head = [] { return Body().int32(1).int64(5).int64(3).int64(9); };
    // A map entry takes 16 bytes, 8 for the id and 8 for the time. 24 bytes hold one entry and
    // half of another.
    const ArgList oddLength = head().bytes(QByteArray(24, '\x01'));
    // Unlike the packed ids, which ignore leftover bytes, the map refuses a length that does not
    // divide into entries. The whole message is then reset: room and range are gone, though their
    // items were valid. In the good case packedIds({3, 100}) serves as one pair, id 3 and time
    // 100.
    message_test::expectBodyCases<AttachmentIdToLastModifiedResponse>({
        {"one entry", head().bytes(packedIds({3, 100})), false,
         [](const AttachmentIdToLastModifiedResponse& m) {
             EXPECT_EQ(m.roomId(), 5);
             EXPECT_EQ(m.requestedAttachmentIdRange(), EntityIdRange(3, 9));
             EXPECT_EQ(m.attachmentIdToLastModifiedMap(), (EntityIdToLastModifiedMap{{3, 100}}));
         },
         {}},
        {"24 bytes", oddLength, true,
         [](const AttachmentIdToLastModifiedResponse& m) {
             EXPECT_EQ(m.roomId(), 0);
             EXPECT_TRUE(m.requestedAttachmentIdRange().isNull());
         },
         {QStringLiteral("Invalid byteArray.length(): 24"), wrongArgs(oddLength.toString())}},
    });

    // The pages are a list of their own, packed into one ByteArray item. Here that inner list can
    // be read, but it holds a text where a page should be.
    const ArgList pagesOfText = Body().int32(1).int64(5).bytes(ArgList(Body().string(QStringLiteral("x"))).data());
    // Two log lines are expected, the inner list first and the whole message after it. The refused
    // response reports room -1, where the last-modified response above reports 0.
    message_test::expectBodyCases<AttachmentPagesResponse>({
        {"no pages", Body().int32(1).int64(5).bytes(QByteArray()), false,
         [](const AttachmentPagesResponse& m) { EXPECT_TRUE(m.attachmentPages().isEmpty()); }, {}},
        {"a page that is no list", pagesOfText, true,
         [](const AttachmentPagesResponse& m) { EXPECT_EQ(m.roomId(), -1); },
         {wrongArgs(QStringLiteral("ArgList[String[x]]")), wrongArgs(pagesOfText.toString())}},
    });

    // The inner list alternates room id and checksum, so a single item leaves room 4 without its
    // value.
    const ArgList oddPairs = Body().int32(1).bytes(ArgList(Body().int64(4)).data());
    message_test::expectBodyCases<AttachmentSummaryChecksumsResponse>({
        {"no rooms", Body().int32(1).bytes(QByteArray()), false,
         [](const AttachmentSummaryChecksumsResponse& m) { EXPECT_TRUE(m.roomIdToChecksumMap().isEmpty()); }, {}},
        {"a key without its checksum", oddPairs, true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[Int64:4]")), wrongArgs(oddPairs.toString())}},
    });

    // The lone byte cannot be read as a list at all, so the first log line comes from creating the
    // list and not from checking its items.
    const ArgList notAList = Body().int32(1).bytes("\x7f");
    message_test::expectBodyCases<AttachmentsResponse>({
        {"bytes that are no list", notAList, true, nullptr,
         {QStringLiteral("\"Cannot create ArgList from QByteArray\""), wrongArgs(notAList.toString())}},
    });
}

// None of the responses writes an error item; none of the requests has a refusal response.
TEST(AttachmentSyncTest, NoErrorItems)
{
    // The data follows the request id directly, without the error item that a create response has.
    // An empty result is an empty ByteArray.
    EXPECT_EQ(AttachmentsResponse(3, AttachmentSet()).toArgs().data(), ArgList(Body().int32(3).bytes(QByteArray())).data());
    EXPECT_EQ(AttachmentPagesResponse(3, 5, {}).toArgs().data(), ArgList(Body().int32(3).int64(5).bytes(QByteArray())).data());
    // The default room ids differ between the two responses, -1 and 0, so use isNull() and not the
    // room id to detect a null message.
    EXPECT_EQ(AttachmentPagesResponse().roomId(), -1);
    EXPECT_EQ(AttachmentIdToLastModifiedResponse().roomId(), 0);
    // The empty braces stand for requests that have a refusal response; the four sync requests are
    // listed as having none.
    message_test::expectErrorResponses(ResponseError(QStringLiteral("refused")), {},
                                       {NetworkMessageType::AttachmentSummaryChecksumsRequest,
                                        NetworkMessageType::AttachmentPagesRequest,
                                        NetworkMessageType::AttachmentIdToLastModifiedRequest,
                                        NetworkMessageType::AttachmentsRequest});
}

TEST(AttachmentSyncTest, Texts)
{
    // Includes the request id, so each response in the table below that uses it must be built with
    // id 3. The error is printed although it is not part of the body.
    const QString noError = QStringLiteral("m_requestId=3, m_error=ResponseError[m_errorCode=0, m_errorText=]");
    const EntityPageList pages{EntityPage(3, 9, kDigest)};
    const EntityIdToLastModifiedMap times{{3, 100}, {9, 200}};
    // Maps print in key order, so the rooms given as 4, 2 come out as 2, 4. Id sets and record
    // sets print just their size, which keeps log lines short for large sets.
    message_test::expectTexts({
        {AttachmentSummaryChecksumsRequest(1, 25).toString(),
         "AttachmentSummaryChecksumsRequest[requestId()=1, m_attachmentsPerPage=25]"},
        {AttachmentSummaryChecksumsRequest().toString(), "AttachmentSummaryChecksumsRequest[Null]"},
        {AttachmentSummaryChecksumsResponse(3, {{4, QByteArray::fromHex("0a0b")}, {2, QByteArray::fromHex("ff")}}).toString(),
         "AttachmentSummaryChecksumsResponse[" + noError + ", m_roomIdToChecksumMap={2:ff, 4:0a0b}]"},
        {AttachmentSummaryChecksumsResponse(3, {}).toString(),
         "AttachmentSummaryChecksumsResponse[" + noError + ", m_roomIdToChecksumMap={}]"},
        {AttachmentPagesRequest(1, 5, 10).toString(),
         "AttachmentPagesRequest[requestId()=1, m_roomId=5, m_attachmentsPerPage=10]"},
        {AttachmentPagesResponse(3, 5, pages).toString(),
         "AttachmentPagesResponse[" + noError + ", m_roomId=5, m_attachmentPages=" + pages.toString() + "]"},
        {AttachmentPagesResponse().toString(),
         "AttachmentPagesResponse[Null, m_roomId=-1, m_attachmentPages=" + EntityPageList().toString() + "]"},
        {AttachmentIdToLastModifiedRequest(1, 5, EntityIdRange(3, 9)).toString(),
         "AttachmentIdToLastModifiedRequest[requestId()=1, m_roomId=5, m_attachmentIdRange=EntityIdRange[3..9]]"},
        {AttachmentIdToLastModifiedResponse(3, 5, EntityIdRange(3, 9), times).toString(),
         "AttachmentIdToLastModifiedResponse[" + noError
             + ", m_roomId=5, m_requestedAttachmentIdRange=EntityIdRange[3..9], m_attachmentIdToLastModifiedMap="
             + times.toString() + "]"},
        {AttachmentsRequest(1, FlatSet<qint64>{9, 3}).toString(), "AttachmentsRequest[requestId()=1, m_attachmentIds.size()=2]"},
        {AttachmentsResponse(3, AttachmentSet({attachment(9)})).toString(),
         "AttachmentsResponse[" + noError + ", m_attachments.size()=1]"},
    });
}

// The set of an AttachmentsResponse stays within 7,549,747 bytes: the lowest ids that fit, and the
// count of those left out; the client asks again for the rest.
TEST(AttachmentSyncTest, AttachmentSetCap)
{
    EXPECT_EQ(AttachmentsResponse::maxAttachmentsByteCount, 7549747);
    // The file name is the one part that varies in length, so it sets the size of the record.
    const auto named = [](qint64 attachmentId, const QString& fileName) {
        return Attachment(attachmentId, 11, 5, AttachmentState::Initial, fileName, 1, QByteArray(),
                          AttachmentProperties(), 1, 2);
    };
    // Two such names take 6,291,456 bytes and fit under the limit; three take 9,437,184 and do
    // not. That holds at one byte per character: at two bytes, a single record would fit and the
    // first case would fail.
    const QString threeMiB(3 * 1024 * 1024, QLatin1Char('a'));
    // The name has as many characters as the limit has bytes, so the other fields push the record
    // over it.
    const QString tooBig(AttachmentsResponse::maxAttachmentsByteCount, QLatin1Char('b'));
    struct Case
    {
        const char* what;
        QList<Attachment> attachments;
        QList<qint64> expectedIds;
    };
    // The records are given as 9, 3, 5 to show that the choice goes by id and not by input order.
    // In the second case packing stops at the first record that does not fit: id 2 is small but is
    // left out too, and the set is empty.
    const Case cases[] = {
        {"three of 3 MiB: the two lowest ids",
         {named(9, threeMiB), named(3, threeMiB), named(5, threeMiB)}, {3, 5}},
        {"the first alone is too big", {named(1, tooBig), named(2, QStringLiteral("small"))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the response is serialized, because the message about left-out
        // records is logged then. A new one per case keeps earlier messages out of the comparison.
        LogCapture log;
        const ArgList body = AttachmentsResponse(1, AttachmentSet(c.attachments)).toArgs();
        // The count is of records left out: 3 - 2 = 1 in the first case and 2 - 0 = 2 in the
        // second.
        EXPECT_EQ(log.messages(),
                  QStringList{QStringLiteral("%1 Attachments were not serialized due to buffer overflow.")
                                  .arg(c.attachments.size() - c.expectedIds.size())});
        QByteArray setForm;
        // Item 0 is the request id and item 1 the packed set. The limit is checked against this
        // item, not against the whole message.
        ASSERT_TRUE(body.getByteArray(1, &setForm));
        EXPECT_LE(setForm.size(), AttachmentsResponse::maxAttachmentsByteCount);
        // Reading the body back shows that a shortened set is still well formed, with no record
        // cut in the middle.
        const AttachmentsResponse read = AttachmentsResponse::fromArgs(body);
        ASSERT_FALSE(read.isNull());
        QList<qint64> ids;
        for (const Attachment& attachment : read.attachments())
            ids.append(attachment.attachmentId());
        // Compares lists, so the ids must also come back in ascending order.
        EXPECT_EQ(ids, c.expectedIds);
    }
}
