/*
 * Checks the attachment engine and its upload and download task engines against a real storage.
 * The tests usually put rows in place through stored_rows, which raises no events, then call an
 * engine and look at three things: the stored rows, the recorded events and the captured log.
 * Rejected calls are expected to log a critical message, write nothing and raise no event, which
 * the database change count and the recorder make visible. Several tests build on the same fixture
 * data, where messages 100 and 101 are in room 10 and message 200 is in room 20.
 */
#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "StoredRows.h"
#include "TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using stored_rows::attachment;
using stored_rows::quoted;
using test_support::LogCapture;

namespace {

// Rebuilds the record field by field with another state and last-modified time, so a comparison
// with it also proves that the remaining fields were left alone.
Attachment withState(const Attachment& a, AttachmentState::Value state, qint64 lastModifiedUtcMillis)
{
    return Attachment(a.attachmentId(), a.textMessageId(), a.roomId(), state, a.fileName(), a.fileSize(),
                      a.fileChecksum(), a.properties(), a.createdUtcMillis(), lastModifiedUtcMillis);
}

class AttachmentEngineTest : public EngineTest
{
protected:
    AttachmentEngine* attachments() const { return engine()->attachmentEngine(); }
    AttachmentUploadTaskEngine* uploads() const { return engine()->attachmentUploadTaskEngine(); }
    AttachmentDownloadTaskEngine* downloads() const { return engine()->attachmentDownloadTaskEngine(); }

    // User 1; rooms 10 and 20; messages 100 and 101 in room 10, 200 in room 20.
    void SetUp() override
    {
        EngineTest::SetUp();
        storeUsers({1});
        storeRooms({10, 20});
        stored_rows::storeMessage(storage(), 100, 1, 10);
        stored_rows::storeMessage(storage(), 101, 1, 10);
        stored_rows::storeMessage(storage(), 200, 1, 20);
    }

    // The isNewlyCreated flag of every AttachmentCreatedEngineEvent, in order.
    QList<bool> m_creationFlags;
    // Receiver for the lambda connection. It is declared after m_creationFlags and therefore
    // destroyed first, which cuts the connection before the list goes away.
    QObject m_context;

    // Has to be called before the action under test, and once per test, since a second call would
    // add a second connection and record each flag twice.
    void recordCreationFlags()
    {
        QObject::connect(engine(), &Engine::engineEvent, &m_context, [this](const EngineEvent& event) {
            if (event.type() == EngineEventType::AttachmentCreated)
                m_creationFlags << static_cast<const AttachmentCreatedEngineEvent&>(event).isNewlyCreated();
        });
    }
};

}  // namespace

// The caller passes a message id, a name and a size; the room, state, checksum and times are
// filled in by the engine.
TEST_F(AttachmentEngineTest, CreateFromAFileNameStartsInInitial)
{
    recordCreationFlags();
    // The clock is read before the call to give a lower bound, as the exact creation time cannot
    // be known.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Attachment created = attachments()->createAttachment(200, QStringLiteral("a.pdf"), 77);
    ASSERT_FALSE(created.isNull());
    // Room 20 was not passed in; it follows from message 200.
    EXPECT_EQ(created.roomId(), 20);
    EXPECT_EQ(created.attachmentState(), AttachmentState::Initial);
    EXPECT_EQ(created.fileSize(), 77);
    EXPECT_TRUE(created.fileChecksum().isEmpty());
    EXPECT_GE(created.createdUtcMillis(), before);
    EXPECT_EQ(created.lastModifiedUtcMillis(), created.createdUtcMillis());
    EXPECT_EQ(attachments()->findAttachmentByAttachmentId(created.attachmentId()), created);
    EXPECT_EQ(m_creationFlags, QList<bool>{true});

    LogCapture log;
    // An unknown message gives a null attachment and a log entry. The counts below stay at 1, the
    // event and the row of the first call.
    EXPECT_TRUE(attachments()->createAttachment(999, QStringLiteral("b.pdf"), 1).isNull());
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("TextMessage not found by textMessageId= 999")});
    EXPECT_EQ(recorder()->count(), 1);
    EXPECT_EQ(attachments()->attachmentCount(), 1);
}

// A complete record is stored with its own id and times, and the second argument reaches the event
// as isNewlyCreated.
TEST_F(AttachmentEngineTest, CreateFromARecordStoresItUnchangedAfterItsChecks)
{
    recordCreationFlags();
    attachments()->createAttachment(attachment(1, 100, 10), false);
    EXPECT_EQ(attachments()->findAttachmentByAttachmentId(1), attachment(1, 100, 10));
    EXPECT_EQ(m_creationFlags, QList<bool>{false});

    // Taken after the successful creation, so any write by the three rejected calls would change
    // the number.
    const int changes = databaseChangeCount();
    LogCapture log;
    // Three separate checks are hit in turn: id 1 is already taken, message 999 does not exist,
    // and message 100 belongs to room 10 while the record claims room 20.
    attachments()->createAttachment(attachment(1, 101, 10), true);
    attachments()->createAttachment(attachment(2, 999, 10), true);
    attachments()->createAttachment(attachment(3, 100, 20), true);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("Attachment already exists with attachmentId= 1"),
                           quoted(EngineError::msgTextMessageNotFoundByTextMessageId(999)),
                           QStringLiteral("attachment.roomId() != textMessage.roomId()")}));
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 1);
}

TEST_F(AttachmentEngineTest, UpdateWithTheSameKeysStoresTheRecordAsGiven)
{
    stored_rows::storeAttachment(storage(), 1, 100, true, true);
    const Attachment old = attachments()->findAttachmentByAttachmentId(1);
    // Attachment, message and room ids match the stored row while the other compared values
    // differ. The times 5 and 6 are even older than the stored 30 and 40, which shows that the
    // update does not put in the current time.
    const Attachment changed(1, 100, 10, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("new.txt"),
                             9, QByteArray(20, 'c'), AttachmentProperties(), 5, 6);
    QObject context;
    QList<Attachment> seen;
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent& event) {
        // The cast has no type check, so this listener relies on an update with unchanged keys
        // raising nothing but updated events.
        const auto& updated = static_cast<const AttachmentUpdatedEngineEvent&>(event);
        seen << updated.attachment() << updated.oldAttachment();
    });

    attachments()->updateAttachment(changed);

    EXPECT_EQ(attachments()->findAttachmentByAttachmentId(1), changed);
    EXPECT_EQ(seen, (QList<Attachment>{changed, old}));
    // An update in place leaves the upload task alone, unlike an update with other keys.
    EXPECT_EQ(uploads()->attachmentUploadTasks().size(), 1);

    LogCapture log;
    attachments()->updateAttachment(attachment(2, 100, 10));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Attachment not found by attachmentId= 2")});
    EXPECT_EQ(recorder()->count(), 1);
}

// Giving an attachment another message and room through updateAttachment is handled as a deletion
// followed by a creation, so its task rows are lost. The method moveAttachmentToAnotherTextMessage
// is the way that keeps them.
TEST_F(AttachmentEngineTest, UpdateWithOtherKeysDeletesAndCreatesTheRecord)
{
    recordCreationFlags();
    stored_rows::storeAttachment(storage(), 1, 100, true, true);
    const Attachment moved = attachment(1, 200, 20);

    attachments()->updateAttachment(moved);

    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{EngineEventType::AttachmentDeleted, EngineEventType::AttachmentCreated}));
    // The creation half reports the attachment as newly created although its id existed before.
    EXPECT_EQ(m_creationFlags, QList<bool>{true});
    EXPECT_EQ(attachments()->findAttachmentByAttachmentId(1), moved);
    EXPECT_TRUE(uploads()->findAttachmentUploadTaskByAttachmentId(1).isNull());
    EXPECT_TRUE(downloads()->findAttachmentDownloadTaskByAttachmentId(1).isNull());

    // Keys the record cannot take keep it as it is.
    recorder()->clear();
    // The new keys must be checked before the deletion step. Otherwise a rejected update would
    // already have removed the stored row, which the unchanged count and the missing events rule
    // out.
    const int changes = databaseChangeCount();
    LogCapture log;
    attachments()->updateAttachment(attachment(1, 999, 20));
    // Message 100 exists but is in room 10, so the pair of 100 and 20 fails the room check.
    attachments()->updateAttachment(attachment(1, 100, 20));
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{quoted(EngineError::msgTextMessageNotFoundByTextMessageId(999)),
                           QStringLiteral("attachment.roomId() != textMessage.roomId()")}));
    EXPECT_EQ(attachments()->findAttachmentByAttachmentId(1), moved);
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(AttachmentEngineTest, UpdateStateChangesStateAndLastModifiedOnly)
{
    stored_rows::storeAttachment(storage(), 1, 100);
    const int changes = databaseChangeCount();
    LogCapture log;
    // The attachment is already in Initial, so this call ends with a debug message and no write,
    // and the last-modified time stays as it was. The next call names an id that is not stored,
    // which is an error instead.
    attachments()->updateAttachmentState(1, AttachmentState::Initial);
    attachments()->updateAttachmentState(2, AttachmentState::Initial);
    EXPECT_EQ(log.messages(QtDebugMsg), QStringList{QStringLiteral("Nothing to do")});
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Attachment not found by attachmentId= 2")});
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    attachments()->updateAttachmentState(1, AttachmentState::UploadFromClientToServerInProgress);
    const Attachment stored = attachments()->findAttachmentByAttachmentId(1);
    EXPECT_GE(stored.lastModifiedUtcMillis(), before);
    // The expected record borrows the stored last-modified time, since that value comes from the
    // clock and was bounded just above.
    EXPECT_EQ(stored, withState(attachment(1, 100, 10), AttachmentState::UploadFromClientToServerInProgress,
                                stored.lastModifiedUtcMillis()));
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::AttachmentUpdated});
}

TEST_F(AttachmentEngineTest, CreateOrUpdateCreatesWithTheFlagOff)
{
    recordCreationFlags();
    stored_rows::storeAttachment(storage(), 2, 100);
    const Attachment renamed = withState(attachment(2, 100, 10), AttachmentState::Initial, 99);
    // Attachment 2 is stored and attachment 3 is not, so one call takes both paths. Although 3 is
    // listed first, the update of 2 is announced before the creation of 3.
    attachments()->createOrUpdateAttachments(AttachmentSet(QList<Attachment>{attachment(3, 101, 10), renamed}));
    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{EngineEventType::AttachmentUpdated, EngineEventType::AttachmentCreated}));
    EXPECT_EQ(m_creationFlags, QList<bool>{false});
    // The time 99 comes from the given record, so this path does not stamp the current time
    // either.
    EXPECT_EQ(attachments()->findAttachmentByAttachmentId(2).lastModifiedUtcMillis(), 99);

    recorder()->clear();
    // An empty set is accepted and raises no event.
    attachments()->createOrUpdateAttachments(AttachmentSet());
    EXPECT_EQ(recorder()->count(), 0);
}

// Both tasks disappear with their attachment, yet the single expected text shows that no task
// event is raised. Listeners that track tasks have to react to the attachment's own deletion.
TEST_F(AttachmentEngineTest, DeletingTakesTheTaskRowsSilently)
{
    stored_rows::storeAttachment(storage(), 1, 100, true, true);
    attachments()->deleteAttachmentByAttachmentId(1);
    EXPECT_EQ(recorder()->texts(),
              QStringList{QStringLiteral("AttachmentDeletedEngineEvent[]")});
    EXPECT_TRUE(attachments()->findAttachmentByAttachmentId(1).isNull());
    EXPECT_TRUE(uploads()->attachmentUploadTasks().isEmpty());
    EXPECT_TRUE(downloads()->attachmentDownloadTasks().isEmpty());

    LogCapture log;
    attachments()->deleteAttachmentByAttachmentId(1);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Attachment not found by attachmentId= 1")});
}

TEST_F(AttachmentEngineTest, DeletingARangeIncludesBothEnds)
{
    for (qint64 id : {1, 2, 3, 4})
        stored_rows::storeAttachment(storage(), id, 100);
    stored_rows::storeAttachment(storage(), 5, 200);
    // Neither call may match: room 10 has no ids from 6 to 9, and ids 1 to 4 exist but not in room
    // 20. The second call shows that the room limits the range.
    attachments()->deleteAttachmentsByRoomIdAndAttachmentIdRange(10, EntityIdRange(6, 9));
    attachments()->deleteAttachmentsByRoomIdAndAttachmentIdRange(20, EntityIdRange(1, 4));
    EXPECT_EQ(recorder()->count(), 0);

    // From ids 1 to 4 the range 2 to 3 removes both of its ends, leaving 1 and 4, with one event
    // for each removed attachment.
    attachments()->deleteAttachmentsByRoomIdAndAttachmentIdRange(10, EntityIdRange(2, 3));
    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{EngineEventType::AttachmentDeleted, EngineEventType::AttachmentDeleted}));
    EXPECT_EQ(attachments()->attachmentIdToLastModifiedMap(10).entityIds(), (FlatSet<qint64>{1, 4}));
    EXPECT_EQ(attachments()->attachmentIdToLastModifiedMap(20).entityIds(), FlatSet<qint64>{5});
}

// The move changes the row in place: message, room and last-modified time are new, while id,
// creation time and file name stay. That is why one updated event appears and both tasks survive.
TEST_F(AttachmentEngineTest, MovingIntoAnotherRoomKeepsTheTaskRows)
{
    stored_rows::storeAttachment(storage(), 1, 100, true, true);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    attachments()->moveAttachmentToAnotherTextMessage(1, 200);
    const Attachment moved = attachments()->findAttachmentByAttachmentId(1);
    EXPECT_EQ(moved.textMessageId(), 200);
    EXPECT_EQ(moved.roomId(), 20);
    EXPECT_EQ(moved.createdUtcMillis(), 30);
    EXPECT_GE(moved.lastModifiedUtcMillis(), before);
    EXPECT_EQ(moved.fileName(), QStringLiteral("file1.txt"));
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::AttachmentUpdated});
    EXPECT_FALSE(uploads()->findAttachmentUploadTaskByAttachmentId(1).isNull());
    EXPECT_FALSE(downloads()->findAttachmentDownloadTaskByAttachmentId(1).isNull());

    LogCapture log;
    // First the attachment is unknown, then the target message. Both calls leave the event count
    // at 1.
    attachments()->moveAttachmentToAnotherTextMessage(9, 200);
    attachments()->moveAttachmentToAnotherTextMessage(1, 999);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{quoted(EngineError::msgAttachmentNotFoundByAttachmentId(9)),
                           quoted(EngineError::msgTextMessageNotFoundByTextMessageId(999))}));
    EXPECT_EQ(recorder()->count(), 1);
}

TEST_F(AttachmentEngineTest, PagesAndChecksumAgree)
{
    for (qint64 id : {1, 2, 3})
        stored_rows::storeAttachment(storage(), id, 100);
    // The checksum of the paged map must equal the one the engine computes for the same page size,
    // or two sides comparing summaries would see a difference where none exists. Three entries
    // with a page size of 2 also cover a last page that is not full.
    EXPECT_EQ(attachments()->attachmentIdToLastModifiedMap(10).paginate(2).calculateChecksum(),
              attachments()->attachmentsSummaryChecksum(10, 2));
    EXPECT_EQ(attachments()->attachmentIdToLastModifiedMap(10, EntityIdRange(2, 3)).entityIds(),
              (FlatSet<qint64>{2, 3}));
    EXPECT_EQ(attachments()->attachmentsByTextMessageId(100).attachmentIds(), (FlatSet<qint64>{1, 2, 3}));
    // Id 8 is not stored and is simply left out of the result.
    EXPECT_EQ(attachments()->attachmentsByAttachmentIds(FlatSet<qint64>{3, 8}).attachmentIds(), FlatSet<qint64>{3});
}

TEST_F(AttachmentEngineTest, OneUploadTaskPerStoredAttachment)
{
    stored_rows::storeAttachment(storage(), 1, 100);
    const AttachmentUploadTask task(1, QStringLiteral("/a"), AttachmentUploadTaskState::Active);
    uploads()->createAttachmentUploadTask(task);
    EXPECT_EQ(uploads()->findAttachmentUploadTaskByAttachmentId(1), task);

    const int changes = databaseChangeCount();
    LogCapture log;
    // Four calls that must fail: a second task for attachment 1, a task for an attachment that is
    // not stored, then an update and a deletion of a missing task. Creating checks the attachment,
    // whereas updating and deleting look for the task, so the messages for id 2 differ.
    uploads()->createAttachmentUploadTask(AttachmentUploadTask(1, QStringLiteral("/b"), AttachmentUploadTaskState::Paused));
    uploads()->createAttachmentUploadTask(AttachmentUploadTask(2, QStringLiteral("/c"), AttachmentUploadTaskState::Active));
    uploads()->updateAttachmentUploadTask(AttachmentUploadTask(2, QStringLiteral("/c"), AttachmentUploadTaskState::Active));
    uploads()->deleteAttachmentUploadTaskByAttachmentId(2);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("AttachmentUploadTask is already created for this attachment: ")
                               + quoted(attachment(1, 100, 10).toString()),
                           QStringLiteral("Attachment not found by attachmentId= 2"),
                           QStringLiteral("AttachmentUploadTask not found by attachmentId= 2"),
                           QStringLiteral("AttachmentUploadTask not found by attachmentId= 2")}));
    // The rejected second creation has not replaced the path "/a" with "/b".
    EXPECT_EQ(uploads()->findAttachmentUploadTaskByAttachmentId(1), task);
    EXPECT_EQ(databaseChangeCount(), changes);

    const AttachmentUploadTask paused(1, QStringLiteral("/a"), AttachmentUploadTaskState::Paused);
    uploads()->updateAttachmentUploadTask(paused);
    EXPECT_EQ(uploads()->attachmentUploadTasks(), QList<AttachmentUploadTask>{paused});
    uploads()->deleteAttachmentUploadTaskByAttachmentId(1);
    EXPECT_TRUE(uploads()->attachmentUploadTasks().isEmpty());
    const QStringList texts = recorder()->texts();
    ASSERT_EQ(texts.size(), 3);
    // The event texts are compared whole, prefix included, so a change in how an event or a record
    // prints itself breaks these checks.
    EXPECT_EQ(texts[0], QStringLiteral("virtual QString AttachmentUploadTaskCreatedEngineEvent[m_attachmentUploadTask=")
                            + task.toString() + QStringLiteral(", m_attachment=") + attachment(1, 100, 10).toString()
                            + QLatin1Char(']'));
    EXPECT_EQ(texts[1], QStringLiteral("virtual QString AttachmentUploadTaskUpdatedEngineEvent[m_attachmentUploadTask=")
                            + paused.toString() + QStringLiteral(", m_oldAttachmentUploadTask=") + task.toString()
                            + QLatin1Char(']'));
    EXPECT_EQ(texts[2],
              QStringLiteral("virtual QString AttachmentUploadTaskDeletedEngineEvent[m_deletedAttachmentUploadTask=")
                  + paused.toString() + QLatin1Char(']'));
}

TEST_F(AttachmentEngineTest, DownloadTasksFollowTheSameRules)
{
    // Only the download task is stored here, so the creation below meets an existing task.
    stored_rows::storeAttachment(storage(), 1, 100, false, true);
    LogCapture log;
    downloads()->createAttachmentDownloadTask(
        AttachmentDownloadTask(1, QStringLiteral("/x"), AttachmentDownloadTaskState::Completed));
    downloads()->updateAttachmentDownloadTask(
        AttachmentDownloadTask(7, QStringLiteral("/x"), AttachmentDownloadTaskState::Completed));
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("AttachmentDownloadTask is already created for this attachment: ")
                               + quoted(attachment(1, 100, 10).toString()),
                           QStringLiteral("AttachmentDownloadTask not found by attachmentId= 7")}));
    // The path is still the one storeAttachment derived from the id, which proves that "/x" was
    // not written.
    EXPECT_EQ(downloads()->findAttachmentDownloadTaskByAttachmentId(1).filePathName(), QStringLiteral("/down/1"));
    EXPECT_EQ(recorder()->count(), 0);
}

// Ids without a task, such as 9, are skipped without an event. The rows are stored in the order 3,
// 1, 2, but the events are expected by ascending id, 1 before 3.
TEST_F(AttachmentEngineTest, BulkTaskDeletionTakesOnlyTheListedIds)
{
    for (qint64 id : {3, 1, 2})
        stored_rows::storeAttachment(storage(), id, 100, true, true);
    uploads()->deleteAttachmentUploadTasksByAttachmentIds(FlatSet<qint64>{1, 3, 9});
    downloads()->deleteAttachmentDownloadTasksByAttachmentIds(FlatSet<qint64>{2});
    const QStringList texts = recorder()->texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Upload")) && texts[0].contains(QStringLiteral("m_attachmentId=1")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Upload")) && texts[1].contains(QStringLiteral("m_attachmentId=3")));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("Download")) && texts[2].contains(QStringLiteral("m_attachmentId=2")));
    // Of three tasks on each side, two uploads and one download were removed.
    EXPECT_EQ(uploads()->attachmentUploadTasks().size(), 1);
    EXPECT_EQ(downloads()->attachmentDownloadTasks().size(), 2);
}

TEST_F(AttachmentEngineTest, TheSweepTakesCompletedDownloadsWithoutTheirWholeFile)
{
    // Every attachment announces 5 bytes.
    struct Case
    {
        qint64 attachmentId;
        AttachmentDownloadTaskState::Value state;
        int fileBytes;  // -1: no file; -2: a directory
        bool swept;
    };
    // Active and paused tasks stay whatever is on disk. A completed one stays when its path is a
    // file of exactly 5 bytes, so 3 is too short, 8 too long, 0 an empty file, and a directory
    // does not count as a file.
    const QList<Case> cases{
        {1, AttachmentDownloadTaskState::Active, -1, false},   {2, AttachmentDownloadTaskState::Paused, -1, false},
        {3, AttachmentDownloadTaskState::Active, 3, false},    {4, AttachmentDownloadTaskState::Completed, -1, true},
        {5, AttachmentDownloadTaskState::Completed, 3, true},  {6, AttachmentDownloadTaskState::Completed, 5, false},
        {7, AttachmentDownloadTaskState::Completed, 8, true},  {8, AttachmentDownloadTaskState::Completed, -2, true},
        {9, AttachmentDownloadTaskState::Completed, 0, true},
    };
    for (const Case& c : cases) {
        stored_rows::storeAttachment(storage(), c.attachmentId, 100);
        const QString path = m_dir.filePath(QStringLiteral("download%1").arg(c.attachmentId));
        if (c.fileBytes >= 0) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file object closes at the end of this block, so the bytes are on disk before the
            // sweep looks at the size.
            file.write(QByteArray(c.fileBytes, 'x'));
        } else if (c.fileBytes == -2) {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        // Written through the DAO after the file is prepared, so no event is raised and the count
        // below belongs to the sweep alone.
        storage()->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(c.attachmentId, path, c.state));
    }

    downloads()->deleteDanglingAttachmentDownloadTasks();

    for (const Case& c : cases)
        EXPECT_EQ(downloads()->findAttachmentDownloadTaskByAttachmentId(c.attachmentId).isNull(), c.swept)
            << c.attachmentId;
    // Attachments 4, 5, 7, 8 and 9 are the swept cases, and each gives one event.
    EXPECT_EQ(recorder()->count(), 5);
    for (const EngineEventType& type : recorder()->types())
        EXPECT_EQ(type, EngineEventType::AttachmentDownloadTaskDeleted);
}

TEST_F(AttachmentEngineTest, TheSweepRunsEveryHour)
{
    // The timer is found as a child object of the download task engine. The assertion on the size
    // keeps first() from being called on an empty list.
    const QList<QTimer*> timers = downloads()->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    QTimer* timer = timers.first();
    // One hour in milliseconds: 60 * 60 * 1000.
    EXPECT_EQ(timer->interval(), 3600000);
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_TRUE(timer->isActive());

    stored_rows::storeAttachment(storage(), 1, 100);
    storage()->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(1, m_dir.filePath(QStringLiteral("gone")), AttachmentDownloadTaskState::Completed));
    // Restarting with 1 ms replaces the interval but keeps the timer's connections, so the
    // engine's own timeout handling is tested without waiting an hour.
    timer->start(1);
    EXPECT_TRUE(test_support::waitFor([&] { return downloads()->attachmentDownloadTasks().isEmpty(); }));
    // Still active after firing, so the sweep goes on repeating.
    EXPECT_TRUE(timer->isActive());
}
