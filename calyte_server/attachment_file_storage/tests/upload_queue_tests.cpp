/*
 * Tests the order, the limits and the announcements of chunk writing. Chunks pass through a queue
 * that runs those of one attachment one after another and refuses new ones while too many bytes
 * wait. To get chunks to wait at all, tests send more of them from inside the signal that answers
 * the first, when that one has not yet left the queue. Answers collect in the fixture's
 * m_responses, while progress and state changes collect in m_timeline, so order can be checked by
 * comparing whole lists.
 */
#include "AppendAttachmentChunkRoutineQueue.h"
#include "AttachmentChecksumCalculator.h"
#include "AttachmentFileStorageTest.h"
#include "AttachmentUploadProgressEventSender.h"
#include "LogCapture.h"

#include <QFileInfo>

namespace attachment_file_storage_test {
namespace {

using attachment_file_storage_impl::AppendAttachmentChunkRoutineQueue;
using attachment_file_storage_impl::AttachmentChecksumCalculator;
using attachment_file_storage_impl::AttachmentUploadProgressEventSender;
using client_server_protocol::AppendAttachmentChunkRequest;
using client_server_protocol::AppendAttachmentChunkResponse;
using test_support::LogCapture;
using test_support::waitFor;

// Gives "requestId:error value", so that "4:6" is request 4 answered with error 6 and ":0" stands
// for success.
QString answer(const AppendAttachmentChunkResponse& response)
{
    return QStringLiteral("%1:%2").arg(response.requestId()).arg(response.error().value());
}

// Keeps the order of arrival, which the tests compare along with the values.
QStringList answers(const QList<AppendAttachmentChunkResponse>& responses)
{
    QStringList texts;
    for (const AppendAttachmentChunkResponse& response : responses)
        texts.append(answer(response));
    return texts;
}

TEST_F(AttachmentFileStorageTest, ChunksOfOneAttachmentRunInOrderWhileOthersDoNotWait)
{
    const qint64 a = createAttachment(10, QByteArray()).attachmentId();
    const qint64 b = createAttachment(10, QByteArray()).attachmentId();
    // A pipelining client: while chunk 1 of a is answered, chunk 2 of a and chunk 3 of b arrive.
    bool isPipelined = false;
    // The slot runs inside the emission that answers chunk 1. What it sends therefore reaches the
    // queue before chunk 1 has left it.
    QObject::connect(m_storage, &AttachmentFileStorage::appendAttachmentChunkDone, m_server.get(),
                     [&](const AppendAttachmentChunkResponse& response) {
                         // The chunks sent below are answered through this same signal, possibly
                         // while this slot is still running, so it has to ignore their answers.
                         if (response.requestId() != 1 || isPipelined)
                             return;
                         isPipelined = true;
                         m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(2, a, 2, "cd"));
                         m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(3, b, 0, "xy"));
                         // Chunk 1 answered but not yet gone, chunk 2 waiting behind it; chunk 3 done.
                         EXPECT_EQ(m_storage->routineQueue()->toString(),
                                   QStringLiteral("AppendAttachmentChunkRoutineQueue"
                                                  "[m_hash={%1:2}, summaryChunkDataSize()=2]")
                                       .arg(a));
                     });
    // Called directly, not through append(), as the test picks the request ids itself and this one
    // call brings three answers.
    m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(1, a, 0, "ab"));

    // Chunk 3 overtakes chunk 2 because b has nothing waiting, while a is still busy with chunk 1.
    // Nothing is waited for before this line, so all three answers come before the first call
    // returns.
    EXPECT_EQ(answers(m_responses), QStringList({"1:0", "3:0", "2:0"}));
    EXPECT_EQ(fileContent(a), QByteArray("abcd"));
    EXPECT_EQ(fileContent(b), QByteArray("xy"));
    // The last one answered leaves with its deferred deletion.
    EXPECT_TRUE(waitFor([&] { return m_storage->routineQueue()->allRoutines().isEmpty(); }));
}

TEST_F(AttachmentFileStorageTest, ZeroLengthChunkThatCompletesTheFileStartsTheVerification)
{
    const qint64 id = createAttachment(3, "abc").attachmentId();
    // The file is already whole while its state still says uploading, as when the bytes arrived
    // but the upload was never closed.
    ASSERT_TRUE(m_storage->setAttachment(id, QByteArray("abc")));

    // Offset 3 plus 0 bytes reaches the announced size of 3, so completion depends on where the
    // chunk ends and not on whether it brought data.
    EXPECT_EQ(append(id, 3, QByteArray()).error(), AppendAttachmentChunkError::NoError);
    // Members must hear of the last bytes before the state changes, hence the exact order.
    EXPECT_EQ(m_timeline,
              QStringList({QStringLiteral("progress %1 3 to 1,2").arg(id), QStringLiteral("state %1 12").arg(id)}));
    // The calculator is still there when append() returns, so the answer does not wait for the
    // hash.
    EXPECT_NE(m_storage->findChild<AttachmentChecksumCalculator*>(), nullptr);

    ASSERT_TRUE(waitFor([&] { return stateOf(id) == AttachmentState::ReadyForDownloadFromServerToClient; }));
    EXPECT_EQ(m_timeline.last(), QStringLiteral("state %1 15").arg(id));
    // Waited for separately, since the calculator may outlive the state change it made.
    EXPECT_TRUE(waitFor([&] { return m_storage->findChild<AttachmentChecksumCalculator*>() == nullptr; }));
}

// The state is checked when the chunk runs, whatever it was when the request came in. The three
// rows cover a record that is gone and two states past uploading.
TEST_F(AttachmentFileStorageTest, ChunkIsWrittenOnlyWhileItsAttachmentIsUploading)
{
    struct Case
    {
        const char* name;
        AttachmentState state;
        bool isDeleted;
        AppendAttachmentChunkError expected;
        QtMsgType logType;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"deleted after the handler's check", AttachmentState::UploadFromClientToServerInProgress, true,
         AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError, QtDebugMsg,
         "The attachment was deleted during the upload process"},
        {"being verified", AttachmentState::ChecksumVerificationOnServerSideInProgress, false,
         AppendAttachmentChunkError::WrongAttachmentStateError, QtCriticalMsg, "Wrong attachment state:"},
        {"ready", AttachmentState::ReadyForDownloadFromServerToClient, false,
         AppendAttachmentChunkError::WrongAttachmentStateError, QtCriticalMsg, "Wrong attachment state:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = createAttachment(3, "abc", c.state).attachmentId();
        // Gives the refused chunk something to damage: written at offset 0, "xyz" would replace
        // "abc".
        ASSERT_TRUE(m_storage->setAttachment(id, QByteArray("abc")));
        if (c.isDeleted)
            engine()->attachmentEngine()->deleteAttachmentByAttachmentId(id);
        LogCapture log;
        EXPECT_EQ(append(id, 0, "xyz").error(), c.expected);
        EXPECT_TRUE(log.contains(c.logType, QString::fromLatin1(c.log))) << log.messages().join('\n').toStdString();
        // This holds for the deleted attachment too, because its file is removed later and no
        // events have been processed since the deletion.
        EXPECT_EQ(fileContent(id), QByteArray("abc"));
        // A refused chunk must produce neither progress nor a state change.
        EXPECT_TRUE(m_timeline.isEmpty());
    }
}

// Fills the queue from inside the answer to request 1 and checks who is turned away: the chunks
// that come once the waiting bytes exceed the cap, not those already accepted.
TEST_F(AttachmentFileStorageTest, OverTheCapOnlyTheArrivingChunkIsRefused)
{
    const qint64 a = createAttachment(10, QByteArray()).attachmentId();
    const qint64 b = createAttachment(10, QByteArray()).attachmentId();
    // Two waiting chunks hold one byte more than the cap (they share one buffer); their offset is
    // wrong, so that running them writes nothing.
    const QByteArray half(AppendAttachmentChunkRoutineQueue::kMaxSummaryChunkDataSize / 2 + 1, 'h');
    LogCapture log;
    bool isBurstSent = false;
    QObject::connect(m_storage, &AttachmentFileStorage::appendAttachmentChunkDone, m_server.get(),
                     [&](const AppendAttachmentChunkResponse& response) {
                         if (response.requestId() != 1 || isBurstSent)
                             return;
                         isBurstSent = true;
                         m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(2, a, 100, half));
                         // Accepted although it takes the sum over the cap: what counts on arrival
                         // is the data already waiting, which was then a single half.
                         m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(3, a, 100, half));
                         m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(4, a, 1, "b"));
                         // Refused as well, though b has nothing waiting, because the sum runs
                         // over all attachments.
                         m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(5, b, 0, "x"));
                     });
    m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(1, a, 0, "a"));
    // Ids 1 to 5 were given out by hand, so append() goes on after them.
    m_nextRequestId = 6;

    // The waiting chunks still run, and are answered.
    EXPECT_TRUE(waitFor([&] { return m_responses.size() == 5; }));
    // Requests 4 and 5 are refused on the spot with error 6, before 2 and 3 get their turn. Those
    // then run and fail with error 3, as offset 100 lies past a file of one byte.
    EXPECT_EQ(answers(m_responses), QStringList({"1:0", "4:6", "5:6", "2:3", "3:3"}));
    const QStringList critical = log.messages(QtCriticalMsg);
    // The 3 routines are chunk 1, answered but not yet gone, and the two waiting ones, whose bytes
    // make up the sum.
    const QString capLine = QStringLiteral("Max summaryChunkDataSize exceeded; \"AppendAttachmentChunkRoutineQueue"
                                           "[m_hash={%1:3}, summaryChunkDataSize()=%2]\"")
                                .arg(a)
                                .arg(2 * half.size());
    // Requests 4 and 5 log the same line, since a refused chunk leaves the queue as it was.
    EXPECT_EQ(critical.count(capLine), 2)
        << critical.join('\n').toStdString();
    EXPECT_TRUE(waitFor([&] { return m_storage->routineQueue()->allRoutines().isEmpty(); }));
    // Later chunks are taken again.
    EXPECT_EQ(append(a, 1, "b").error(), AppendAttachmentChunkError::NoError);
    EXPECT_EQ(fileContent(a), QByteArray("ab"));
}

// Sends ten chunks of one byte, 100 ms apart on a clock set by the test, and expects three reports
// instead of ten.
TEST_F(AttachmentFileStorageTest, ProgressReportsFirstChunkThenAfterHalfASecondAndTheCompletingOne)
{
    const qint64 id = createAttachment(10, "0123456789").attachmentId();
    qint64 now = 0;
    // With this clock the intervals do not depend on how fast the test runs.
    AttachmentUploadProgressEventSender::instance(m_server.get())->setClock([&] { return now; });
    for (int i = 0; i < 10; ++i) {
        now = 1000000 + 100 * i;
        ASSERT_EQ(append(id, i, QByteArray(1, char('0' + i))).error(), AppendAttachmentChunkError::NoError);
    }
    // The chunk at 0 ms reports 1 byte and the one at 700 ms reports 8; those between them report
    // nothing. The last chunk comes 200 ms later, too soon for another interval, but is reported
    // because it completes the file.
    EXPECT_EQ(m_timeline.mid(0, 4), QStringList({QStringLiteral("progress %1 1 to 1,2").arg(id),
                                                 QStringLiteral("progress %1 8 to 1,2").arg(id),
                                                 QStringLiteral("progress %1 10 to 1,2").arg(id),
                                                 QStringLiteral("state %1 12").arg(id)}));

    m_timeline.clear();
    LogCapture log;
    // Calls the sender directly with 11 bytes of an announced 10, a count the append checks would
    // not let through. It must log one line and send nothing.
    AttachmentUploadProgressEventSender::instance(m_server.get())->onAttachmentChunkAppended(id, 11);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList({"attachment.fileSize() < numberOfUploadedBytes"}));
    EXPECT_TRUE(m_timeline.isEmpty());
}

}  // namespace
}  // namespace attachment_file_storage_test
