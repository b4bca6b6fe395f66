/*
 * Stores attachments with chosen ids and times straight through the engine, then asks the server
 * for a digest per room, for digests per page, for the times within an id range and for whole
 * records. The expected digests are computed here from ids and times, so a change to the byte
 * layout or page order on the server fails the comparison. One test sends the request for pages on
 * its own to see what comes back for it. Another asks for records too large to go out together and
 * fetches the remainder with a second request.
 */
#include "AttachmentRequestTest.h"

#include "AttachmentEngine.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QtEndian>

using namespace client_server_protocol;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// Id and last-modified time of one attachment.
using Entry = QPair<qint64, qint64>;

// Each entry adds 16 bytes, the id and then the time, little-endian on any host. Two entries are
// thus hashed as 32 bytes, and swapping them gives another digest, so callers pass entries in
// ascending id order. A negative time goes in as its two's complement.
QByteArray pageDigest(const QList<Entry>& entries)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const Entry& entry : entries) {
        char bytes[16];
        qToLittleEndian<qint64>(entry.first, bytes);
        qToLittleEndian<qint64>(entry.second, bytes + 8);
        hash.addData(QByteArrayView(bytes, sizeof bytes));
    }
    return hash.result();
}

class AttachmentSyncRequestTest : public AttachmentRequestTest
{
protected:
    // Attachments of the given ids and last-modified times on a text of the room.
    void storeAttachments(qint64 textMessageId, qint64 roomId, const QList<Entry>& entries,
                          const QString& fileName = QStringLiteral("f.txt"))
    {
        for (const Entry& entry : entries)
            engine()->attachmentEngine()->createAttachment(
                Attachment(entry.first, textMessageId, roomId, AttachmentState::Initial, fileName, 1, QByteArray(),
                           AttachmentProperties(), 5, entry.second),
                true);
    }

    // The attachment ids of the response to the request, which the member sends.
    static QList<qint64> idsOf(const QSharedPointer<AttachmentsResponse>& response)
    {
        // The order of the response is kept, so a test can check it. A missing response gives an
        // empty list, which fails the comparison instead of crashing.
        QList<qint64> ids;
        if (!response.isNull()) {
            for (const Attachment& attachment : response->attachments())
                ids.append(attachment.attachmentId());
        }
        return ids;
    }
};

TEST_F(AttachmentSyncRequestTest, SummaryPagesAndTimesMatchTheDigestsOfTheRoomsAttachments)
{
    const Client member = connectClient(UploaderId);
    // Room 10 holds 200 of the test data besides these.
    const qint64 time200 = attachmentOf(200).lastModifiedUtcMillis();
    // The gaps at 202 and 204 show that a page is bounded by ids that exist and filled by number
    // of attachments. The time -5 checks that negative values survive hashing and transport.
    const QList<Entry> room10 = {{201, 1001}, {203, 1003}, {205, -5}};
    const QList<Entry> room11 = {{210, 7000}, {211, 7001}, {212, 7002}};
    storeAttachments(UploaderTextId, RoomId, room10);
    storeAttachments(110, 11, room11);
    // Attachment 200 has the lowest id, so it comes first and shares the first page with 201. The
    // second page then holds 203 and 205.
    const QList<Entry> all10 = QList<Entry>{{200, time200}} + room10;

    // Pages of two.
    const EntityPageList pages10{EntityPage(200, 201, pageDigest(all10.mid(0, 2))),
                                 EntityPage(203, 205, pageDigest(all10.mid(2, 2)))};
    // Three attachments in pages of two leave 212 alone on the last page, which therefore starts
    // and ends with the same id.
    const EntityPageList pages11{EntityPage(210, 211, pageDigest(room11.mid(0, 2))),
                                 EntityPage(212, 212, pageDigest(room11.mid(2)))};
    // A room's checksum is the SHA-1 of its page digests joined in page order, not of the entries.
    // It therefore depends on the page size, and the requests below must ask for the 2 used here.
    const auto summaryOf = [](const EntityPageList& pages) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const EntityPage& page : pages)
            hash.addData(page.checksum());
        return hash.result();
    };

    const auto summary =
        ask<AttachmentSummaryChecksumsResponse>(member, AttachmentSummaryChecksumsRequest(nextRequestId(), 2));
    ASSERT_FALSE(summary.isNull());
    // Comparing whole maps also fails on a room that should not be listed.
    EXPECT_EQ(summary->roomIdToChecksumMap(),
              (QMap<qint64, QByteArray>{{RoomId, summaryOf(pages10)}, {11, summaryOf(pages11)}}));

    const auto pages = ask<AttachmentPagesResponse>(member, AttachmentPagesRequest(nextRequestId(), RoomId, 2));
    ASSERT_FALSE(pages.isNull());
    EXPECT_EQ(pages->roomId(), RoomId);
    EXPECT_EQ(pages->attachmentPages(), pages10);

    // The range holds both its ends; 212 is of another room.
    const auto times = ask<AttachmentIdToLastModifiedResponse>(
        member, AttachmentIdToLastModifiedRequest(nextRequestId(), RoomId, EntityIdRange(201, 205)));
    ASSERT_FALSE(times.isNull());
    EXPECT_EQ(times->roomId(), RoomId);
    EXPECT_EQ(times->requestedAttachmentIdRange(), EntityIdRange(201, 205));
    // Attachment 200 lies just below the range 201 to 205, so room10 without it is the full
    // answer.
    EntityIdToLastModifiedMap expected;
    for (const Entry& entry : room10)
        expected.insert(entry.first, entry.second);
    EXPECT_EQ(times->attachmentIdToLastModifiedMap(), expected);

    const auto records =
        ask<AttachmentsResponse>(member, AttachmentsRequest(nextRequestId(), FlatSet<qint64>{203, 201, 212}));
    // Attachment 212 belongs to room 11, so one request for records may span rooms. The ids come
    // back ascending although 203 is written first.
    EXPECT_EQ(idsOf(records), (QList<qint64>{201, 203, 212}));
    ASSERT_FALSE(records.isNull());
    EXPECT_EQ(records->attachments().attachments().first(), attachmentOf(201));
    // The permission table refuses unknown ids first.
    const auto withUnknown =
        askFacade<AttachmentsResponse>(AttachmentsRequest(61, FlatSet<qint64>{9999, 205}), UploaderId);
    // The unknown id 9999 is left out without spoiling the answer for 205.
    EXPECT_EQ(idsOf(withUnknown), QList<qint64>{205});
}

// The pages are hashed within the request, so a request sent behind them is answered after them.
TEST_F(AttachmentSyncRequestTest, PagesAreAnsweredBeforeTheNextRequestOfTheConnection)
{
    const Client member = connectClient(UploaderId);
    storeAttachments(UploaderTextId, RoomId, {{201, 1001}, {203, 1003}, {205, -5}});

    const auto received = exchange(member.client, AttachmentPagesRequest(nextRequestId(), RoomId, 2));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first()->type(), NetworkMessageType::AttachmentPagesResponse);
}

TEST_F(AttachmentSyncRequestTest, RecordsBeyondOneFrameAreAnsweredLowestIdsFirstAndTheRestOnTheNextRequest)
{
    const Client member = connectClient(UploaderId);
    // The long file name makes a record large without any file behind it. Two such records fit
    // into one response and a third does not.
    const QString threeMiB(3 * 1024 * 1024, QLatin1Char('n'));
    storeAttachments(UploaderTextId, RoomId, {{301, 1}, {302, 2}, {303, 3}}, threeMiB);

    // The capture has to exist before the request is sent, or the warning could be missed.
    LogCapture log;
    const auto first =
        ask<AttachmentsResponse>(member, AttachmentsRequest(nextRequestId(), FlatSet<qint64>{301, 302, 303}));
    EXPECT_EQ(idsOf(first), (QList<qint64>{301, 302}));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->attachments().attachments().first().fileName(), threeMiB);
    EXPECT_TRUE(waitFor([&] {
        return log.messages(QtWarningMsg).contains(
            QStringLiteral("1 Attachments were not serialized due to buffer overflow."));
    }));

    // The client gets the remainder by asking again for the ids it did not receive.
    const auto rest = ask<AttachmentsResponse>(member, AttachmentsRequest(nextRequestId(), FlatSet<qint64>{303}));
    EXPECT_EQ(idsOf(rest), QList<qint64>{303});
}

}  // namespace
