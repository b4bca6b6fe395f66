/*
 * Drives attachment uploads and downloads through connected clients and compares the answers with
 * the stored state, the files and the events that other clients receive. An upload starts from an
 * attachment whose checksum has been announced, goes on in chunks that must join up, and ends with
 * the server hashing the file and setting a final state. Downloads are checked at the edges of
 * offset and length. Two further tests cover the matching of storage completions to waiting
 * handlers and the relaying of checksum progress to the members of a room.
 */
#include "AttachmentRequestTest.h"

#include "AppendAttachmentChunkRequestHandler.h"
#include "ArgList.h"
#include "AttachmentChecksumCalculationProgressBroadcastHandler.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "ByteArrayWriter.h"
#include "DataFrame.h"
#include "LogCapture.h"
#include "RequestHandler.h"
#include "TestUtil.h"

#include <QFileInfo>
#include <QPointer>
#include <limits>

using namespace client_server_protocol;
using network_message_processor_impl::AttachmentChecksumCalculationProgressBroadcastHandler;
using network_message_processor_impl::RequestHandler;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// Passed where the server has to finish hashing an uploaded file before the awaited state appears.
const int VerificationTimeoutMs = 30000;

// Keeps the order and any repeats of the events while skipping those of other attachments. The
// states come out as plain numbers, ready to compare with the enum values.
QList<int> statesOf(const QList<QSharedPointer<AttachmentChangedEvent>>& events, qint64 attachmentId)
{
    QList<int> states;
    for (const auto& event : events) {
        if (event->attachment().attachmentId() == attachmentId)
            states.append(event->attachment().attachmentState().value());
    }
    return states;
}

class AttachmentTransferRequestTest : public AttachmentRequestTest
{
};

TEST_F(AttachmentTransferRequestTest, RefusedOrFailedChunksWriteNothingAndFailTheUpload)
{
    const Client uploader = connectClient(UploaderId);
    struct Case
    {
        // Shown by SCOPED_TRACE when an expectation of the case fails.
        const char* label;
        // The attachment to append to, made for the case.
        std::function<qint64()> attachment;
        qint64 offset;
        QByteArray data;
        AppendAttachmentChunkError error;
        int stateAfter;
        bool isFileWritten;
    };
    // Nothing has been written yet in these cases, so offset 2 is not the end of the file, and
    // "abcd" is four bytes against three announced. Both fail the upload. A chunk sent before the
    // checksum is refused too, but leaves attachment 200 in its Initial state.
    const QList<Case> cases = {
        {"checksum not sent yet", [] { return qint64(200); }, 0, "abc",
         AppendAttachmentChunkError::WrongAttachmentStateError, AttachmentState::Initial, false},
        {"offset past the end", [&] { return createUploadable(uploader, content(5)).attachmentId(); }, 2, "ab",
         AppendAttachmentChunkError::WrongChunkOffsetError, AttachmentState::UploadFromClientToServerFailed, false},
        {"past the announced size", [&] { return createUploadable(uploader, content(3)).attachmentId(); }, 0, "abcd",
         AppendAttachmentChunkError::ChunkDataTooLongError, AttachmentState::UploadFromClientToServerFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Called once per case, because a further call would create another attachment in two of
        // the cases.
        const qint64 attachmentId = c.attachment();
        const auto response = append(uploader, attachmentId, c.offset, c.data);
        ASSERT_FALSE(response.isNull());
        EXPECT_EQ(response->attachmentId(), attachmentId);
        EXPECT_EQ(response->error(), c.error);
        EXPECT_EQ(attachmentOf(attachmentId).attachmentState().value(), c.stateAfter);
        // A missing file and an empty one both pass; the check fails as soon as a refused chunk
        // leaves bytes behind.
        const QFileInfo file(filePathOf(attachmentId));
        EXPECT_FALSE(file.isFile() && file.size() > 0);
    }

    // The permission table refuses an unknown id first.
    const auto unknown =
        askFacade<AppendAttachmentChunkResponse>(AppendAttachmentChunkRequest(77, 9, 0, "abc"), UploaderId);
    // The request id and the attachment id come back even though there is no such attachment, so a
    // client can match the error to its request.
    ASSERT_FALSE(unknown.isNull());
    EXPECT_EQ(unknown->requestId(), 77);
    EXPECT_EQ(unknown->attachmentId(), 9);
    EXPECT_EQ(unknown->error(), AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError);
}

TEST_F(AttachmentTransferRequestTest, ChunksInOrderReachTheMembersAndTheServerVerifiesTheFile)
{
    const Client uploader = connectClient(UploaderId);
    const Client member = connectClient(MemberId);
    struct Case
    {
        const char* label;
        bool isByteChanged;
        int finalState;
    };
    const QList<Case> cases = {
        {"intact", false, AttachmentState::ReadyForDownloadFromServerToClient},
        {"one byte changed", true, AttachmentState::ChecksumVerificationOnServerSideMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The 250000 bytes go out as chunks of 100000, 100000 and 50000, each starting where the
        // one before ended.
        const QByteArray file = content(250000, 3);
        const qint64 id = createUploadable(uploader, file).attachmentId();
        QByteArray sent = file;
        // The checksum was announced for the intact file, and flipping one bit at byte 123456,
        // inside the second chunk, leaves the size as it was. The chunks are therefore accepted,
        // and the change shows when the server hashes the whole file.
        if (c.isByteChanged)
            sent[123456] = char(sent.at(123456) ^ 0x01);

        const auto before = ask<AttachmentFileInfoResponse>(member, AttachmentFileInfoRequest(nextRequestId(), id));
        ASSERT_FALSE(before.isNull());
        EXPECT_EQ(before->attachmentId(), id);
        // Before the first chunk the server reports no file and a size of 0, the offset at which
        // the upload has to begin.
        EXPECT_FALSE(before->isFileExistOnServer());
        EXPECT_EQ(before->uploadedPartSize(), 0);

        ASSERT_EQ(append(uploader, id, 0, sent.left(100000))->error(), AppendAttachmentChunkError::NoError);
        const auto during = ask<AttachmentFileInfoResponse>(member, AttachmentFileInfoRequest(nextRequestId(), id));
        ASSERT_FALSE(during.isNull());
        EXPECT_TRUE(during->isFileExistOnServer());
        // The size of the uploaded part equals the offset of the next chunk, so a client can learn
        // from it where to go on.
        EXPECT_EQ(during->uploadedPartSize(), 100000);
        ASSERT_EQ(append(uploader, id, 100000, sent.mid(100000, 100000))->error(),
                  AppendAttachmentChunkError::NoError);
        ASSERT_EQ(append(uploader, id, 200000, sent.mid(200000))->error(), AppendAttachmentChunkError::NoError);

        ASSERT_TRUE(waitFor(
            [&] { return attachmentOf(id).attachmentState() == AttachmentState::fromInt(c.finalState); },
            VerificationTimeoutMs));
        // The members see the upload's progress, its last byte, and the server's states.
        ASSERT_TRUE(waitFor([&] {
            // The stored state may be final before the event has reached the member, so the event
            // is waited for separately. The test for an empty list has to come first, as last()
            // needs an element.
            const QList<int> states = statesOf(received<AttachmentChangedEvent>(member), id);
            return !states.isEmpty() && states.last() == c.finalState;
        }));
        const QList<int> states = statesOf(received<AttachmentChangedEvent>(member), id);
        // Only the last two states are compared: verification under way, then its outcome. What
        // came earlier in the upload is left open.
        EXPECT_EQ(states.mid(states.size() - 2),
                  (QList<int>{AttachmentState::ChecksumVerificationOnServerSideInProgress, c.finalState}));
        // No size equals -1, so the comparison below fails if no progress event arrived for this
        // attachment. Later events overwrite earlier ones, which leaves the last one reported,
        // 250000 for a complete upload.
        qint64 lastDone = -1;
        for (const auto& progress : received<AttachmentUploadProgressEvent>(member)) {
            if (progress->attachmentId() == id)
                lastDone = progress->numberOfBytesDone();
        }
        EXPECT_EQ(lastDone, file.size());
        // The stored checksum stays the one the uploader announced, also when the received bytes
        // do not match it.
        EXPECT_EQ(attachmentOf(id).fileChecksum(), sha1(file));
    }
}

TEST_F(AttachmentTransferRequestTest, AMembersDownloadOfAFinishedUploadHashesToTheUploadersChecksum)
{
    const Client uploader = connectClient(UploaderId);
    const Client member = connectClient(MemberId);
    const QByteArray file = content(2500000, 5);
    const qint64 id = createUploadable(uploader, file).attachmentId();
    // The third chunk starts at 2000000 and has 500000 bytes, because mid() stops at the end of
    // the file.
    for (qint64 offset = 0; offset < file.size(); offset += 1000000)
        ASSERT_EQ(append(uploader, id, offset, file.mid(offset, 1000000))->error(),
                  AppendAttachmentChunkError::NoError);
    // The download has to wait for this state, as verification goes on after the last chunk has
    // been answered.
    ASSERT_TRUE(waitFor(
        [&] { return attachmentOf(id).attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient; },
        VerificationTimeoutMs));

    QByteArray downloaded;
    // The next offset is the number of bytes received so far, so a chunk shorter than asked for
    // would leave no gap. With 700000 asked for and granted each time, the fourth chunk starts at
    // 2100000 and brings the remaining 400000.
    while (downloaded.size() < file.size()) {
        const auto chunk = ask<AttachmentChunkResponse>(
            member, AttachmentChunkRequest(nextRequestId(), id, downloaded.size(), 700000));
        ASSERT_FALSE(chunk.isNull());
        ASSERT_TRUE(chunk->error().errorText().isEmpty());
        ASSERT_EQ(chunk->offset(), downloaded.size());
        // An empty chunk would not move the offset, and the loop would go on forever without this
        // check.
        ASSERT_FALSE(chunk->data().isEmpty());
        downloaded.append(chunk->data());
    }
    EXPECT_EQ(sha1(downloaded), attachmentOf(id).fileChecksum());
}

TEST_F(AttachmentTransferRequestTest, DownloadReadsWhatIsAskedWithinTheFileAndOneFrame)
{
    const Client member = connectClient(MemberId);
    // Larger than one frame carries.
    const QByteArray file = content(AttachmentFileStorage::kMaxAttachmentChunkLength + 100000, 7);
    const qint64 id = engine()->attachmentEngine()
                          ->createAttachment(UploaderTextId, QStringLiteral("big.bin"), file.size())
                          .attachmentId();
    // The file is put into the storage directly, so this test needs no upload and no verification.
    ASSERT_TRUE(AttachmentFileStorage::instance(m_server.get())->setAttachment(id, file));

    struct Case
    {
        const char* label;
        qint64 offset;
        qint32 length;
        QByteArray data;
    };
    // A range across the end is shortened: 5000 bytes asked for 10 bytes before the end give 10.
    // At the end, past it and with a negative length the answer is empty but carries no error, so
    // a client has to tell the end of a file by the missing data.
    const QList<Case> cases = {
        {"the middle", 1000, 5000, file.mid(1000, 5000)},
        {"across the end", file.size() - 10, 5000, file.right(10)},
        {"at the end", file.size(), 5000, QByteArray()},
        {"past the end", file.size() + 1, 5000, QByteArray()},
        {"the largest length", 0, std::numeric_limits<qint32>::max(),
         file.left(AttachmentFileStorage::kMaxAttachmentChunkLength)},
        {"a negative length", 0, -1, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto chunk =
            ask<AttachmentChunkResponse>(member, AttachmentChunkRequest(nextRequestId(), id, c.offset, c.length));
        ASSERT_FALSE(chunk.isNull());
        EXPECT_EQ(chunk->error().errorText(), QString());
        EXPECT_EQ(chunk->attachmentId(), id);
        EXPECT_EQ(chunk->offset(), c.offset);
        EXPECT_EQ(chunk->data().size(), c.data.size());
        // Comparing inside EXPECT_TRUE keeps megabytes of data out of a failure message; the size
        // check before it supplies the useful number.
        EXPECT_TRUE(chunk->data() == c.data);
    }

    // A client that leaves the length out.
    const int requestId = nextRequestId();
    // The arguments are written by hand because the request is to end after the offset. Their
    // order is request id, attachment id, offset, and the 16-bit message type goes in front of
    // them before the whole is framed.
    ArgList args;
    args.appendInt32(requestId);
    args.appendInt64(id);
    args.appendInt64(0);
    ByteArrayWriter writer;
    writer.writeUInt16(quint16(NetworkMessageType::AttachmentChunkRequest));
    writer.writeByteArray(args.data());
    member.client->sendRaw(DataFrame(writer.data()).toByteArray());
    const auto defaultChunk = member.client->waitFor<AttachmentChunkResponse>();
    ASSERT_FALSE(defaultChunk.isNull());
    EXPECT_EQ(defaultChunk->requestId(), requestId);
    // Without a length the server reads 1024000 bytes from the offset.
    EXPECT_TRUE(defaultChunk->data() == file.left(1024000));

    // Attachment 200 has no file.
    const auto missing = ask<AttachmentChunkResponse>(member, AttachmentChunkRequest(nextRequestId(), 200, 0, 10));
    // A missing file is an error with a text, unlike an offset past the end of an existing file,
    // which gives an empty chunk and no error.
    ASSERT_FALSE(missing.isNull());
    EXPECT_EQ(missing->error().errorText(), QStringLiteral("Cannot read attachment chunk"));
    EXPECT_TRUE(missing->data().isEmpty());
}

// Request ids are the clients' own: a waiting upload takes only the completion of its request id
// and its attachment, whatever order the storage's completions come in.
TEST_F(AttachmentTransferRequestTest, TwoUploadsUnderOneRequestIdEachTakeTheirOwnCompletion)
{
    using network_message_processor_impl::AppendAttachmentChunkRequestHandler;
    const Client uploader = connectClient(UploaderId);
    const Client member = connectClient(MemberId);
    const qint64 firstId = createUploadable(uploader, content(20, 1)).attachmentId();
    const qint64 secondId = createUploadable(member, content(30, 2), 104).attachmentId();

    struct Upload
    {
        // Becomes null when the handler is deleted, which is how the test sees that an upload has
        // finished.
        QPointer<AppendAttachmentChunkRequestHandler> handler;
        QList<QSharedPointer<AppendAttachmentChunkResponse>> answers;
    };
    Upload first;
    Upload second;
    // The connection keeps the Upload pointer, so first and second must stay in place until their
    // handlers are gone. An ASSERT in here leaves only the lambda, not the test.
    const auto makeWaiting = [this](const AppendAttachmentChunkRequest& request, qint64 userId, Upload* upload) {
        upload->handler = qobject_cast<AppendAttachmentChunkRequestHandler*>(
            m_processor->tryCreateRequestHandler(request, userId, QByteArray(32, 's')));
        ASSERT_FALSE(upload->handler.isNull());
        QObject::connect(upload->handler, &RequestHandler::responseCreated, [upload](Response* response) {
            // The shared pointer takes ownership of the response that the signal hands over.
            upload->answers.append(QSharedPointer<AppendAttachmentChunkResponse>(
                static_cast<AppendAttachmentChunkResponse*>(response)));
        });
    };
    makeWaiting(AppendAttachmentChunkRequest(77, firstId, 0, "x"), UploaderId, &first);
    makeWaiting(AppendAttachmentChunkRequest(77, secondId, 0, "y"), MemberId, &second);
    // The first completion has the right attachment but request id 78, so neither handler may take
    // it. The second has the shared id 77 and must end only the second upload; a handler matching
    // by request id alone would give its error to the first. The third then ends the first upload
    // with success.
    const QList<AppendAttachmentChunkResponse> completions = {
        AppendAttachmentChunkResponse(78, firstId, AppendAttachmentChunkError::NoError),
        AppendAttachmentChunkResponse(77, secondId, AppendAttachmentChunkError::WrongChunkOffsetError),
        AppendAttachmentChunkResponse(77, firstId, AppendAttachmentChunkError::NoError),
    };
    for (const AppendAttachmentChunkResponse& completion : completions) {
        // Both handlers are offered each completion, as with a signal that all waiting uploads
        // receive. One that has finished may already be deleted, hence the null check.
        for (Upload* upload : {&first, &second}) {
            if (!upload->handler.isNull())
                upload->handler->onAppendAttachmentChunkDone(completion);
        }
    }
    // A handler may be deleted some time after it has answered, so its end is waited for.
    ASSERT_TRUE(waitFor([&] { return first.handler.isNull() && second.handler.isNull(); }));

    ASSERT_EQ(first.answers.size(), 1);
    EXPECT_EQ(first.answers.at(0)->attachmentId(), firstId);
    EXPECT_EQ(first.answers.at(0)->error(), AppendAttachmentChunkError::NoError);
    // The outcomes stay apart in the stored states as well: one accepted chunk leaves the first
    // upload in progress, while the offset error fails the second.
    EXPECT_EQ(attachmentOf(firstId).attachmentState(), AttachmentState::UploadFromClientToServerInProgress);
    ASSERT_EQ(second.answers.size(), 1);
    EXPECT_EQ(second.answers.at(0)->requestId(), 77);
    EXPECT_EQ(second.answers.at(0)->attachmentId(), secondId);
    EXPECT_EQ(second.answers.at(0)->error(), AppendAttachmentChunkError::WrongChunkOffsetError);
    EXPECT_EQ(attachmentOf(secondId).attachmentState(), AttachmentState::UploadFromClientToServerFailed);
}

TEST_F(AttachmentTransferRequestTest, ChecksumProgressReachesEveryMemberConnectionUnchanged)
{
    const Client sender = connectClient(UploaderId);
    const Client senderElsewhere = connectClient(UploaderId, ClientType::Android);
    const Client member = connectClient(MemberId);
    const Client moderator = connectClient(ModeratorId);
    const Client outsider = connectClient(OutsiderId);
    // Holds pointers to the clients above, which outlive the list. The sender's own connection is
    // among them, since the progress is relayed back to it too.
    const QList<const Client*> members = {&sender, &senderElsewhere, &member, &moderator};

    const AttachmentChecksumCalculationProgressBroadcast progress(200, 12345);
    sender.client->send(progress);
    // A second, different value shows that the relay keeps the order and does not merge the two.
    sender.client->send(AttachmentChecksumCalculationProgressBroadcast(200, 23456));
    for (const Client* client : members) {
        ASSERT_TRUE(
            waitFor([&] { return received<AttachmentChecksumCalculationProgressBroadcast>(*client).size() == 2; }));
        const auto relayed = received<AttachmentChecksumCalculationProgressBroadcast>(*client);
        EXPECT_EQ(relayed.at(0)->attachmentId(), 200);
        EXPECT_EQ(relayed.at(0)->numberOfBytesDone(), 12345);
        EXPECT_EQ(relayed.at(1)->numberOfBytesDone(), 23456);
    }

    // An outsider's is refused by the permission table and reaches nobody.
    const auto refused = exchange(outsider.client, AttachmentChecksumCalculationProgressBroadcast(200, 1));
    // A broadcast has no response type of its own, so the refusal arrives as a ServerErrorEvent.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first()->type(), NetworkMessageType::ServerErrorEvent);

    // An attachment that does not exist: a critical line, nothing sent.
    {
        LogCapture log;
        // The handler is called directly, because the permission table would refuse the unknown
        // attachment before it got here. The capture ends with this block, so it covers this call
        // alone.
        AttachmentChecksumCalculationProgressBroadcastHandler::handle(
            AttachmentChecksumCalculationProgressBroadcast(9, 1), m_server.get(), sessionOf(sender), sender.connection);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Attachment not fount by attachmentId=9")});
    }
    for (const Client* client : members) {
        // Whatever was sent to it before the ping's answer has arrived by then.
        client->client->send(TcpPingRequest(nextRequestId(), 1, 0));
        ASSERT_FALSE(client->client->waitFor<TcpPingResponse>().isNull());
        // Still the two relayed at the start: neither the outsider's broadcast nor the one for
        // attachment 9 has added any.
        EXPECT_EQ(received<AttachmentChecksumCalculationProgressBroadcast>(*client).size(), 2);
    }
    EXPECT_TRUE(received<AttachmentChecksumCalculationProgressBroadcast>(outsider).isEmpty());
}

}  // namespace
