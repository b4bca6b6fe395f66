/*
 * Tests what happens to an attachment's file once its last chunk has arrived, once its record is
 * deleted, and once a server starts over unfinished work. A test puts bytes in place with
 * append(), which takes the upload path and starts the verification at the last byte, or with
 * setAttachment(), which stores a file without an upload. Verification and file removal end later,
 * so the tests wait on stateOf(), on the storage's AttachmentChecksumCalculator children or on the
 * file system. The restart tests first destroy the fixture's server, then build another over the
 * same engine and directory and fetch m_storage anew from it.
 */
#include "AttachmentChecksumCalculator.h"
#include "AttachmentFileStorageTest.h"
#include "AttachmentStorageUtil.h"
#include "LogCapture.h"
#include "TextMessageProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>

namespace attachment_file_storage_test {
namespace {

using attachment_file_storage_impl::AttachmentChecksumCalculator;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::waitFor;

// QObject::receivers() is protected; a member pointer taken in a subclass reaches it.
struct ReceiverCount : QObject
{
    // The signal must be given as SIGNAL() writes it, because QObject::receivers() looks it up by
    // that text.
    static int of(const QObject* sender, const char* signal)
    {
        // The member pointer is named through ReceiverCount, which gives access, but its type is
        // that of a QObject member. It can therefore be applied to a sender that is no
        // ReceiverCount, without a cast.
        return (sender->*(&ReceiverCount::receivers))(signal);
    }
};

// Mismatch and failure count as final too, so a verification with the wrong outcome ends the wait
// at once and shows up in the state comparison instead of as a timeout.
bool isFinalState(const AttachmentState& state)
{
    return state == AttachmentState::ReadyForDownloadFromServerToClient
           || state == AttachmentState::ChecksumVerificationOnServerSideMismatch
           || state == AttachmentState::ChecksumVerificationOnServerSideFailed;
}

// One chunk carries the whole file. The announced size is taken from the uploaded bytes and the
// checksum from the stated ones, so the size agrees in each case and just the digest can differ.
TEST_F(AttachmentFileStorageTest, CompletedUploadIsVerifiedAgainstTheStoredChecksum)
{
    struct Case
    {
        const char* name;
        QByteArray uploaded;
        // Its digest becomes the announced checksum; these bytes are never sent.
        QByteArray stated;
        AttachmentState expected;
    };
    // In the changed case both texts have 17 bytes and differ in one letter, so a comparison of
    // sizes could not tell them apart. The empty file is completed by a chunk of no bytes at
    // offset 0.
    const std::vector<Case> cases = {
        {"matching", "some file content", "some file content", AttachmentState::ReadyForDownloadFromServerToClient},
        {"one byte changed", "some file content", "some file cOntent",
         AttachmentState::ChecksumVerificationOnServerSideMismatch},
        {"empty file", "", "", AttachmentState::ReadyForDownloadFromServerToClient},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = createAttachment(c.uploaded.size(), c.stated).attachmentId();
        // A capture for each case keeps the critical line of the mismatch out of the list checked
        // for the empty file after it.
        LogCapture log;
        ASSERT_EQ(append(id, 0, c.uploaded).error(), AppendAttachmentChunkError::NoError);
        ASSERT_TRUE(waitFor([&] { return isFinalState(stateOf(id)); }));
        EXPECT_EQ(stateOf(id), c.expected);
        const QStringList critical = log.messages(QtCriticalMsg);
        if (c.expected == AttachmentState::ReadyForDownloadFromServerToClient) {
            EXPECT_EQ(critical, QStringList());
        } else {
            // The whole list is compared, so a second critical line would fail the case as well as
            // a missing one.
            const QString line = QStringLiteral("\"ChecksumVerificationOnServerSideMismatch\" : \"file.bin\" : \"%1\"");
            EXPECT_EQ(critical, QStringList({line.arg(m_storage->attachmentFilePathName(id))}));
        }
    }
}

TEST_F(AttachmentFileStorageTest, AttachmentDeletedWhileHashingChangesNothingAndLogsNothing)
{
    // 4 MiB give the hash enough work to be still under way when append() returns; the assertion
    // on the calculator below confirms that before the attachment is deleted.
    const QByteArray content(4 * 1024 * 1024, 'c');
    const qint64 id = createAttachment(content.size(), content).attachmentId();
    LogCapture log;
    ASSERT_EQ(append(id, 0, content).error(), AppendAttachmentChunkError::NoError);
    ASSERT_NE(m_storage->findChild<AttachmentChecksumCalculator*>(), nullptr);
    // Drops the events of the creation and the upload, so that the list compared at the end begins
    // with the deletion.
    recorder()->clear();
    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(id);

    // The calculator is a child of the storage while it works, so its disappearance marks the end
    // of the check.
    EXPECT_TRUE(waitFor([&] { return m_storage->findChild<AttachmentChecksumCalculator*>() == nullptr; }));
    // A state change or log line that must not come cannot be waited for, so a late one gets 300
    // ms to appear before the lists are compared.
    processEventsFor(300);
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::AttachmentDeleted});
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_storage->attachmentFilePathName(id)));
}

// Runs four checks at once and then deletes what three of them belong to: two lose their
// attachment, one loses its whole room. The fourth has to finish as if nothing had happened.
TEST_F(AttachmentFileStorageTest, ChecksInFlightShareOneEngineListenerAndEachStopsOnlyWithItsAttachment)
{
    storeRooms({20});
    storeRelation(3, 20);
    const qint64 otherMessageId = engine()->textMessageEngine()->createTextMessage(
        3, 20, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("mine"), TextMessageProperties());
    const QByteArray content(4 * 1024 * 1024, 'c');
    // Counted before a check exists. The equal count with four checks in flight shows that none of
    // them adds a connection of its own to the engine.
    const int listeners = ReceiverCount::of(engine(), SIGNAL(engineEvent(EngineEvent)));
    LogCapture log;
    // Two checks of one attachment of room 10, one of another there, one in room 20.
    const qint64 deleted = createAttachment(content.size(), content).attachmentId();
    const qint64 kept = createAttachment(content.size(), content).attachmentId();
    const qint64 ofRoom = createAttachment(content.size(), content, AttachmentState::UploadFromClientToServerInProgress, otherMessageId)
                               .attachmentId();
    for (qint64 id : {deleted, kept, ofRoom})
        ASSERT_EQ(append(id, 0, content).error(), AppendAttachmentChunkError::NoError);
    (new AttachmentChecksumCalculator(deleted, m_storage))->startAndDeleteWhenFinished();
    // Three come from the completed uploads and one from the calculator started by hand above.
    ASSERT_EQ(m_storage->findChildren<AttachmentChecksumCalculator*>().size(), 4);
    EXPECT_EQ(ReceiverCount::of(engine(), SIGNAL(engineEvent(EngineEvent))), listeners);

    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(deleted);
    engine()->roomEngine()->deleteRoomByRoomId(20);
    // The checks whose records are gone must disappear as well as the one that completes; one left
    // behind would keep this list from emptying.
    ASSERT_TRUE(waitFor([&] { return m_storage->findChildren<AttachmentChecksumCalculator*>().isEmpty(); }));
    EXPECT_EQ(stateOf(kept), AttachmentState::ReadyForDownloadFromServerToClient);
    processEventsFor(100);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());
}

// Compares two ways a file loses its record: the deletion of a room with several attachments, and
// the deletion of a user. Both remove files, but they differ in what they log.
TEST_F(AttachmentFileStorageTest, FilesGoWithTheirRoomOrUserAfterThePass)
{
    // Three attachments in room 10, one of user 3 in room 20.
    storeRooms({20});
    storeRelation(3, 20);
    const qint64 otherMessageId = engine()->textMessageEngine()->createTextMessage(
        3, 20, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("mine"), TextMessageProperties());
    QList<qint64> roomIds;
    for (int i = 0; i < 3; ++i) {
        roomIds.append(createAttachment(1, "r").attachmentId());
        // Stores the file without an upload, so no verification runs beside the deletion.
        ASSERT_TRUE(m_storage->setAttachment(roomIds.last(), QByteArray("r")));
    }
    const qint64 userAttachmentId = createAttachment(1, "u", AttachmentState::Initial, otherMessageId).attachmentId();
    ASSERT_TRUE(m_storage->setAttachment(userAttachmentId, QByteArray("u")));
    ASSERT_TRUE(m_storage->setAttachmentThumbnail(userAttachmentId, QByteArray("t")));

    LogCapture log;
    engine()->roomEngine()->deleteRoomByRoomId(kRoomId);
    // The files stay until the operation that deleted the records is over.
    for (qint64 id : roomIds)
        EXPECT_TRUE(QFileInfo::exists(m_storage->attachmentFilePathName(id)));
    // Waits for all of the room's files together, since they may go one after another.
    EXPECT_TRUE(waitFor([&] {
        for (qint64 id : roomIds) {
            if (QFileInfo::exists(m_storage->attachmentFilePathName(id)))
                return false;
        }
        return true;
    }));
    EXPECT_TRUE(QFileInfo::exists(m_storage->attachmentFilePathName(userAttachmentId)));
    // The line for a single attachment is not expected from a room's deletion. The same capture
    // goes on through the user's deletion below, so a late line for one of the room's files would
    // show there too.
    EXPECT_FALSE(log.contains(QtDebugMsg, "Attachment file deleted for attachmentId:"));

    engine()->userEngine()->deleteUserByUserId(3);
    // The path can still be asked for after the record is gone, because it is computed from the id
    // alone.
    const QString path = m_storage->attachmentFilePathName(userAttachmentId);
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(path); }));
    EXPECT_FALSE(QFileInfo::exists(path + "_thumb.png"));
    // The user's file was the last one, so the attachments directory goes with it.
    EXPECT_FALSE(QFileInfo::exists(attachmentsDir()));
    QStringList deletedLines;
    for (const QString& message : log.messages(QtDebugMsg)) {
        if (message.startsWith("Attachment file deleted for attachmentId:"))
            deletedLines.append(message);
    }
    EXPECT_EQ(deletedLines,
              QStringList({QStringLiteral("Attachment file deleted for attachmentId: %1").arg(userAttachmentId)}));
}

// Follows a file through three endings of its record's deletion: undone, completed, and completed
// just before the server stops.
TEST_F(AttachmentFileStorageTest, FileOfADeletionThatIsTakenBackStays)
{
    const qint64 id = createAttachment(1, "k").attachmentId();
    ASSERT_TRUE(m_storage->setAttachment(id, QByteArray("k")));

    storage()->beginOperation();
    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(id);
    storage()->undoOperation();
    // Gives a removal wrongly left scheduled by the undone deletion 200 ms to run before the file
    // is looked for.
    processEventsFor(200);
    // The record must be back first; without it, a file still present would prove nothing about
    // the undo.
    ASSERT_FALSE(engine()->attachmentEngine()->findAttachmentByAttachmentId(id).isNull());
    EXPECT_EQ(fileContent(id), QByteArray("k"));

    storage()->beginOperation();
    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(id);
    storage()->endOperation();
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(m_storage->attachmentFilePathName(id)); }));

    // A stop right after the deletion still removes the file.
    const qint64 last = createAttachment(1, "l").attachmentId();
    ASSERT_TRUE(m_storage->setAttachment(last, QByteArray("l")));
    const QString path = m_storage->attachmentFilePathName(last);
    engine()->attachmentEngine()->deleteAttachmentByAttachmentId(last);
    // Nothing is waited for between the deletion and this reset, so the removal has to happen
    // while the server is destroyed. The path was fetched before, as m_storage came from this
    // server.
    m_server.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(AttachmentFileStorageTest, VerificationCutOffByAStopRunsAgainAtStart)
{
    const AttachmentState verifying = AttachmentState::ChecksumVerificationOnServerSideInProgress;
    // Three records stand for what a stop can leave: one in verification with its file, one in
    // verification without a file, and one still uploading. The new server has to take up the
    // first two and leave the third alone.
    const qint64 ready = createAttachment(3, "abc", verifying).attachmentId();
    ASSERT_TRUE(m_storage->setAttachment(ready, QByteArray("abc")));
    const qint64 missing = createAttachment(3, "abc", verifying).attachmentId();
    const qint64 uploading = createAttachment(3, "abc").attachmentId();

    // A new server over the same engine: a restart.
    m_server.reset();
    // The same directory as before, so the new server finds the stored files under the same paths.
    const CalyteServerConfig config(HostPort(), SslArgs(), false, attachmentsDir(), 0, 0);
    m_server = std::make_unique<CalyteServer>(config, engine(), nullptr);
    LogCapture log;
    // The old pointer came from the destroyed server, so it has to be fetched again before
    // stateful calls go through it.
    m_storage = qobject_cast<attachment_file_storage_impl::AttachmentFileStorageImpl*>(
        AttachmentFileStorage::instance(m_server.get()));
    ASSERT_NE(m_storage, nullptr);

    EXPECT_TRUE(waitFor([&] { return isFinalState(stateOf(ready)) && isFinalState(stateOf(missing)); }));
    EXPECT_EQ(stateOf(ready), AttachmentState::ReadyForDownloadFromServerToClient);
    // A file that cannot be read fails its verification rather than staying in it.
    EXPECT_EQ(stateOf(missing), AttachmentState::ChecksumVerificationOnServerSideFailed);
    // Checked after both verifications have ended, when a mistaken start for this one would have
    // had its chance too.
    EXPECT_EQ(stateOf(uploading), AttachmentState::UploadFromClientToServerInProgress);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Cannot open file: " + m_storage->attachmentFilePathName(missing)));
}

// What a run killed during a copy or a hash leaves is verified at the next start against what was
// given, never against a checksum nobody gave, and the partial copy beside a target goes.
TEST_F(AttachmentFileStorageTest, ResumedVerificationFailsWhatIsShortAndTakesTheHashWhereNoChecksumWasGiven)
{
    const AttachmentState verifying = AttachmentState::ChecksumVerificationOnServerSideInProgress;
    // The announced size is 4 in each row, so "abcd" is whole and "abc" is one byte short. A short
    // file is expected to fail, not to mismatch, even where a checksum was given.
    const struct
    {
        const char* name;
        QByteArray checksumOf;  // null: no checksum
        QByteArray stored;      // null: no file
        bool hasPartialCopy;
        AttachmentState expected;
        QByteArray expectedChecksum;
    } cases[] = {
        {"whole, no checksum", QByteArray(), "abcd", false, AttachmentState::ReadyForDownloadFromServerToClient,
         sha1("abcd")},
        {"whole, its checksum", "abcd", "abcd", false, AttachmentState::ReadyForDownloadFromServerToClient,
         sha1("abcd")},
        {"whole, another checksum", "abce", "abcd", false, AttachmentState::ChecksumVerificationOnServerSideMismatch,
         sha1("abce")},
        {"short, no checksum", QByteArray(), "abc", false, AttachmentState::ChecksumVerificationOnServerSideFailed,
         QByteArray()},
        {"short, its checksum", "abcd", "abc", false, AttachmentState::ChecksumVerificationOnServerSideFailed,
         sha1("abcd")},
        {"copy cut, no checksum", QByteArray(), QByteArray(), true,
         AttachmentState::ChecksumVerificationOnServerSideFailed, QByteArray()},
    };
    QMap<qint64, const char*> names;
    for (const auto& c : cases) {
        Attachment attachment = createAttachment(4, c.checksumOf, verifying);
        // createAttachment() announces a digest even for a null array, namely the one of no bytes.
        // The record is therefore rewritten with a null checksum, all else kept, to get an
        // attachment for which none was given.
        if (c.checksumOf.isNull()) {
            attachment = Attachment(attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
                                    verifying, attachment.fileName(), attachment.fileSize(), QByteArray(),
                                    attachment.properties(), attachment.createdUtcMillis(),
                                    attachment.lastModifiedUtcMillis());
            engine()->attachmentEngine()->updateAttachment(attachment);
        }
        names.insert(attachment.attachmentId(), c.name);
        if (!c.stored.isNull()) {
            ASSERT_TRUE(m_storage->setAttachment(attachment.attachmentId(), c.stored));
        }
        if (c.hasPartialCopy) {
            const QString path = m_storage->attachmentFilePathName(attachment.attachmentId());
            // The row with a partial copy stores no file, so nothing has made the target's
            // directories yet.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile partial(path + QStringLiteral(".Ab12Cd"));
            ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
            // The file is closed at the end of this block, which brings the bytes to disk before
            // the server is replaced.
            partial.write("ab");
        }
    }

    m_server.reset();
    const CalyteServerConfig config(HostPort(), SslArgs(), false, attachmentsDir(), 0, 0);
    m_server = std::make_unique<CalyteServer>(config, engine(), nullptr);
    m_storage = qobject_cast<attachment_file_storage_impl::AttachmentFileStorageImpl*>(
        AttachmentFileStorage::instance(m_server.get()));
    ASSERT_NE(m_storage, nullptr);

    ASSERT_TRUE(waitFor([&] {
        // All rows are waited for together, as the new server takes up their verifications in one
        // start.
        return std::all_of(names.keyBegin(), names.keyEnd(), [&](qint64 id) { return isFinalState(stateOf(id)); });
    }));
    // The map iterates by ascending id while cases[] is in order of creation, so pairing them by i
    // relies on each new attachment getting a higher id than the one before.
    int i = 0;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it, ++i) {
        SCOPED_TRACE(it.value());
        const Attachment attachment = engine()->attachmentEngine()->findAttachmentByAttachmentId(it.key());
        EXPECT_EQ(attachment.attachmentState(), cases[i].expected);
        // A missing checksum is filled in with the computed one just when the file is whole; a
        // mismatch leaves the given checksum in place, and a short file without one stays without.
        EXPECT_EQ(attachment.fileChecksum(), cases[i].expectedChecksum);
        const QFileInfo path(m_storage->attachmentFilePathName(it.key()));
        // Finds names that continue the target's with a dot, such as the ".Ab12Cd" copy. A
        // thumbnail continues it with "_thumb.png" and would not match.
        EXPECT_EQ(path.absoluteDir().entryList({path.fileName() + QStringLiteral(".*")}, QDir::Files), QStringList());
    }
}

}  // namespace
}  // namespace attachment_file_storage_test
