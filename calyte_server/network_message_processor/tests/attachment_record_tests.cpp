/*
 * Tests the requests that change or create an attachment's record: rename, state, checksum,
 * thumbnail, move and creation. The first test runs a table of cases, each on a freshly stored
 * attachment, and compares the whole record before and after, so that an unintended change of
 * another field shows up too. Requests that the permission table would stop go through the facade
 * instead of the connection. The second test covers which message a new attachment is put on, and
 * what another member is told about it.
 */
#include "AttachmentRequestTest.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "LogCapture.h"
#include "TestUtil.h"
#include "TextMessageEngine.h"

#include <QDateTime>
#include <QFileInfo>
#include <functional>

using namespace client_server_protocol;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// The expected error texts spell this number out, so the two have to be changed together.
constexpr qint64 UnknownId = 9999;

class AttachmentRecordRequestTest : public AttachmentRequestTest
{
protected:
    // A new attachment of the uploader's text, stored with the state and checksum.
    Attachment storeAttachment(const AttachmentState& state, const QByteArray& checksum = QByteArray())
    {
        // The engine creates the record first, which gives it its id and room; the state and
        // checksum the case needs are then written over it.
        const Attachment created =
            engine()->attachmentEngine()->createAttachment(UploaderTextId, QStringLiteral("file.txt"), 3);
        // The last-modified time is put back by one second. A request handled within the same
        // millisecond as the creation would otherwise not count as newer in expectChangedOnly.
        const Attachment stored(created.attachmentId(), created.textMessageId(), created.roomId(), state,
                                created.fileName(), created.fileSize(), checksum, created.properties(),
                                created.createdUtcMillis(), created.lastModifiedUtcMillis() - 1000);
        engine()->attachmentEngine()->updateAttachment(stored);
        // Read back from the engine, so that a case compares with what is really stored and not
        // with the object built here.
        return attachmentOf(created.attachmentId());
    }
};

// Everything of the record but the fields named and the last-modified time, which is newer.
void expectChangedOnly(const Attachment& before, const Attachment& after, const Attachment& expected)
{
    // The comparison is strict: a change that leaves the time as it was fails.
    EXPECT_GT(after.lastModifiedUtcMillis(), before.lastModifiedUtcMillis());
    // The new time cannot be foretold, so it is taken over from the result; all other fields must
    // then match the expected record exactly.
    Attachment withTime = expected;
    withTime.setLastModifiedUtcMillis(after.lastModifiedUtcMillis());
    EXPECT_EQ(after, withTime);
}

// A copy with the named fields replaced. The id, file size, creation time and other properties
// come from the given record, as does the last-modified time, which expectChangedOnly overwrites.
Attachment withFields(const Attachment& a, const AttachmentState& state, const QString& fileName,
                      const QByteArray& checksum, bool hasThumbnail, qint64 textMessageId, qint64 roomId)
{
    AttachmentProperties properties = a.properties();
    properties.setHasThumbnail(hasThumbnail);
    return Attachment(a.attachmentId(), textMessageId, roomId, state, fileName,
                      a.fileSize(), checksum, properties, a.createdUtcMillis(), a.lastModifiedUtcMillis());
}

TEST_F(AttachmentRecordRequestTest, RenamesStatesChecksumsThumbnailsAndMoves)
{
    const Client uploader = connectClient(UploaderId);
    const QByteArray digest = sha1("abc");
    // Differs from the first digest, so a second checksum that wrongly replaced the first would
    // show in the record.
    const QByteArray otherDigest = sha1("xyz");
    // The length is given because the data is binary: 8 bytes of PNG signature, 9 letters and the
    // literal's closing zero make 18.
    const QByteArray png("\x89PNG\r\n\x1a\nthumbnail", 18);
    using Check = std::function<void(const Attachment& before, const Attachment& after)>;
    // The last-modified time is compared as well, so a refused request must not even touch the
    // record.
    const Check unchanged = [](const Attachment& before, const Attachment& after) { EXPECT_EQ(after, before); };
    // Makes the check for a state change that is accepted. The number is captured by value, since
    // the check runs long after this call has returned.
    const auto stateSet = [](int state) {
        return Check([state](const Attachment& before, const Attachment& after) {
            expectChangedOnly(before, after,
                              withFields(before, AttachmentState::fromInt(state), before.fileName(),
                                         before.fileChecksum(), false, before.textMessageId(), before.roomId()));
        });
    };
    // The request is a function of the id because each case's attachment is created only when the
    // loop reaches it.
    struct Case
    {
        const char* label;
        AttachmentState stored;
        QByteArray storedChecksum;
        // The request for the case's attachment; null for one the permission table would refuse
        // first, which goes to the facade.
        std::function<QSharedPointer<Request>(qint64 id)> request;
        bool viaFacade;
        // Empty when the request is to succeed; otherwise the exact text of the response.
        QString error;
        Check check;
    };
    const auto rename = [](const QString& name) {
        return [name](qint64 id) { return QSharedPointer<Request>(new RenameAttachmentRequest(11, id, name)); };
    };
    const auto setState = [](int state) {
        return [state](qint64 id) {
            return QSharedPointer<Request>(new UpdateAttachmentStateRequest(12, id, AttachmentState::fromInt(state)));
        };
    };
    const auto setChecksum = [](const QByteArray& checksum) {
        return [checksum](qint64 id) {
            return QSharedPointer<Request>(new SetAttachmentFileChecksumRequest(13, id, checksum));
        };
    };
    // Wraps a request maker so that it ignores the case's own attachment and asks for the unknown
    // id. The case's attachment then shows that no other record was changed by mistake.
    const auto unknown = [](std::function<QSharedPointer<Request>(qint64)> request) {
        return [request](qint64) { return request(UnknownId); };
    };
    // The numbers in the labels are state values: 8 is an upload in progress, 9 a failed one, 14 a
    // failed checksum verification and 15 ready for download. State 15 is final, so even 15 to 15
    // is refused. During verification a client cannot set 9, and from an upload state it cannot
    // set 12 to 15. Steps back are accepted, such as 8 to 1 and 14 to 9.
    const QList<Case> cases = {
        {"rename trims", AttachmentState::Initial, {}, rename(QStringLiteral(" a.txt ")), false, QString(),
         [](const Attachment& before, const Attachment& after) {
             // The blanks around the name are gone, and nothing else but the time has changed.
             expectChangedOnly(before, after,
                               withFields(before, before.attachmentState(), QStringLiteral("a.txt"),
                                          before.fileChecksum(), false, before.textMessageId(), before.roomId()));
         }},
        {"rename to blanks", AttachmentState::Initial, {}, rename(QStringLiteral("   ")), false,
         QStringLiteral("Attachment filename cannot be empty"), unchanged},
        {"rename unknown", AttachmentState::Initial, {}, unknown(rename(QStringLiteral("a.txt"))), true,
         QStringLiteral("Attachment not found by attachmentId=9999."), unchanged},
        {"state of unknown", AttachmentState::Initial, {}, unknown(setState(8)), true,
         QStringLiteral("Attachment not found by attachmentId."), unchanged},
        {"state out of 15", AttachmentState::ReadyForDownloadFromServerToClient, {}, setState(1), false,
         QStringLiteral("AttachmentState is in it's final state."), unchanged},
        {"15 to 15", AttachmentState::ReadyForDownloadFromServerToClient, {}, setState(15), false,
         QStringLiteral("AttachmentState is in it's final state."), unchanged},
        {"state while verifying", AttachmentState::ChecksumVerificationOnServerSideInProgress, {}, setState(9), false,
         QStringLiteral("AttachmentState is set by the server."), unchanged},
        {"client sets 15", AttachmentState::UploadFromClientToServerInProgress, {}, setState(15), false,
         QStringLiteral("AttachmentState is set by the server."), unchanged},
        {"client sets 12", AttachmentState::UploadFromClientToServerInProgress, {}, setState(12), false,
         QStringLiteral("AttachmentState is set by the server."), unchanged},
        {"client sets 13", AttachmentState::UploadFromClientToServerInProgress, {}, setState(13), false,
         QStringLiteral("AttachmentState is set by the server."), unchanged},
        {"client sets 14", AttachmentState::UploadFromClientToServerFailed, {}, setState(14), false,
         QStringLiteral("AttachmentState is set by the server."), unchanged},
        {"9 to 8", AttachmentState::UploadFromClientToServerFailed, {}, setState(8), false, QString(), stateSet(8)},
        {"8 back to 1", AttachmentState::UploadFromClientToServerInProgress, {}, setState(1), false, QString(),
         stateSet(1)},
        {"14 to 9", AttachmentState::ChecksumVerificationOnServerSideFailed, {}, setState(9), false, QString(),
         stateSet(9)},
        {"checksum opens the upload", AttachmentState::Initial, {}, setChecksum(digest), false, QString(),
         [digest](const Attachment& before, const Attachment& after) {
             // One request changes two fields: the checksum is stored and the state moves from
             // Initial to an upload in progress.
             expectChangedOnly(before, after,
                               withFields(before, AttachmentState::UploadFromClientToServerInProgress,
                                          before.fileName(), digest, false, before.textMessageId(), before.roomId()));
         }},
        {"second checksum", AttachmentState::UploadFromClientToServerInProgress, digest, setChecksum(otherDigest),
         false, QStringLiteral("Attachment already has checksum"), unchanged},
        {"checksum of unknown", AttachmentState::Initial, {}, unknown(setChecksum(digest)), true,
         QStringLiteral("Attachment not found by attachmentId."), unchanged},
        {"thumbnail", AttachmentState::Initial, {},
         [png](qint64 id) { return QSharedPointer<Request>(new SetAttachmentThumbnailRequest(14, id, png)); }, false,
         QString(),
         [&](const Attachment& before, const Attachment& after) {
             // The record itself only gains the flag; the image is fetched with a request of its
             // own below.
             expectChangedOnly(before, after,
                               withFields(before, before.attachmentState(), before.fileName(), before.fileChecksum(),
                                          true, before.textMessageId(), before.roomId()));
             const auto read = ask<AttachmentThumbnailResponse>(
                 uploader, AttachmentThumbnailRequest(nextRequestId(), before.attachmentId()));
             // A failed ASSERT leaves just this lambda, so the loop still goes on to the next
             // case.
             ASSERT_FALSE(read.isNull());
             EXPECT_EQ(read->error().errorText(), QString());
             EXPECT_EQ(read->attachmentId(), before.attachmentId());
             EXPECT_TRUE(read->thumbnailImageData() == png);
         }},
        {"thumbnail of unknown", AttachmentState::Initial, {},
         [png](qint64) { return QSharedPointer<Request>(new SetAttachmentThumbnailRequest(14, UnknownId, png)); }, true,
         QString(),
         [this](const Attachment& before, const Attachment& after) {
             // The response has no error text in this case, so the missing file and the failed
             // read are what prove that nothing was stored.
             EXPECT_EQ(after, before);
             EXPECT_FALSE(QFileInfo::exists(filePathOf(UnknownId) + QStringLiteral("_thumb.png")));
             QByteArray data;
             EXPECT_FALSE(AttachmentFileStorage::instance(m_server.get())->attachmentThumbnail(UnknownId, &data));
         }},
        {"no thumbnail stored", AttachmentState::Initial, {},
         [](qint64 id) { return QSharedPointer<Request>(new AttachmentThumbnailRequest(15, id)); }, false,
         QStringLiteral("Cannot read attachment thumbnail"), unchanged},
        {"move", AttachmentState::Initial, {},
         [](qint64 id) { return QSharedPointer<Request>(new MoveAttachmentToAnotherTextMessageRequest(16, id, 110)); },
         false, QString(),
         [](const Attachment& before, const Attachment& after) {
             // The room follows the message: text 110 belongs to room 11, so both ids change
             // although the request names only the message.
             expectChangedOnly(before, after,
                               withFields(before, before.attachmentState(), before.fileName(), before.fileChecksum(),
                                          false, 110, 11));
         }},
        {"move of unknown", AttachmentState::Initial, {},
         [](qint64) {
             return QSharedPointer<Request>(new MoveAttachmentToAnotherTextMessageRequest(16, UnknownId, 110));
         },
         true, QString(), unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case gets an attachment of its own, so no case depends on the state left by an
        // earlier one.
        const Attachment before = storeAttachment(c.stored, c.storedChecksum);
        const QSharedPointer<Request> request = c.request(before.attachmentId());
        // The facade skips the permission table, which lets the handler's own answer to an unknown
        // id be seen.
        const QSharedPointer<Response> response =
            c.viaFacade ? startFacadeHandler(*request, UploaderId) : answer(uploader, *request);
        ASSERT_FALSE(response.isNull());
        EXPECT_EQ(response->error().errorText(), c.error);
        // The record is read again only after the response has come, when the handler has done its
        // work.
        c.check(before, attachmentOf(before.attachmentId()));
    }
}

TEST_F(AttachmentRecordRequestTest, CreationAttachesToTheNamedOrTheRequestersLastMessageAndShowsItChanged)
{
    const Client uploader = connectClient(UploaderId);
    const Client member = connectClient(MemberId);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Created now, later than the uploader's text from the test data, so 130 is his last message
    // in the room and the one that -1 must find.
    engine()->textMessageEngine()->createTextMessage(TextMessage(130, UploaderId, RoomId, 0, TextMessageType::Regular,
                                                                 TextMarkupType::TextPlain, QStringLiteral("latest"),
                                                                 TextMessageProperties(), now, now));
    struct Case
    {
        const char* label;
        qint64 roomId;
        qint64 textMessageId;
        qint64 expectedTextMessageId;
    };
    // The second case names room 11 with a message from another room, to show that the message
    // decides.
    const QList<Case> cases = {
        {"-1: the requester's last message in the room", RoomId, -1, 130},
        {"an id: the room is not used", 11, UploaderTextId, UploaderTextId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto response = ask<CreateAttachmentResponse>(
            uploader,
            CreateAttachmentRequest(nextRequestId(), c.roomId, c.textMessageId, QStringLiteral("a b.txt"), 42));
        ASSERT_FALSE(response.isNull());
        const Attachment& created = response->attachment();
        ASSERT_FALSE(created.isNull());
        EXPECT_EQ(created.textMessageId(), c.expectedTextMessageId);
        // In both cases this is the room of the message, also where the request said 11.
        EXPECT_EQ(created.roomId(), RoomId);
        EXPECT_EQ(created.fileName(), QStringLiteral("a b.txt"));
        EXPECT_EQ(created.fileSize(), 42);
        EXPECT_EQ(created.attachmentState(), AttachmentState::Initial);
        // The response must carry the record exactly as it is stored, not just the fields checked
        // above.
        EXPECT_EQ(attachmentOf(created.attachmentId()), created);

        // The other member sees the attachment and its message, unread.
        ASSERT_TRUE(waitFor([&] {
            for (const auto& event : received<AttachmentCreatedEvent>(member)) {
                // The whole record is compared, its id included, so the event of the earlier case
                // cannot match.
                if (event->attachment() == created)
                    return true;
            }
            return false;
        }));
        QSharedPointer<TextMessageChangedEvent> changed;
        ASSERT_TRUE(waitFor([&] {
            for (const auto& event : received<TextMessageChangedEvent>(member)) {
                // The time bound leaves out older change events of the same message: its change
                // must be no earlier than the attachment's creation.
                if (event->textMessage().textMessageId() == c.expectedTextMessageId &&
                    event->textMessage().lastModifiedUtcMillis() >= created.createdUtcMillis())
                    changed = event;
            }
            return !changed.isNull();
        }));
        // Only the uploader is left as a reader, so the message counts as unread for the member.
        EXPECT_EQ(changed->textMessage().properties().textMessageReadTimestamps().userIds(), QList<qint64>{UploaderId});
    }

    // No message of the requester in the room: the permission table refuses it first.
    LogCapture log;
    // The moderator has no message in this room, so -1 finds none to attach to.
    const auto none = askFacade<CreateAttachmentResponse>(
        CreateAttachmentRequest(21, RoomId, -1, QStringLiteral("a.txt"), 3), ModeratorId);
    ASSERT_FALSE(none.isNull());
    EXPECT_TRUE(none->attachment().isNull());
    // The failure shows only in the null attachment and the log; the response has no error text.
    EXPECT_EQ(none->error().errorText(), QString());
    // The list is compared as a whole, so a second critical message during the call would fail the
    // test too.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Attempt to create attachments for non-existent TextMessage.")});
}

}  // namespace
