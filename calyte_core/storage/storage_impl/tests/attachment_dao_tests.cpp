/*
 * Exercises storing, finding, updating, selecting, deleting and checksumming of attachments, and
 * the upload and download tasks that refer to them. Each test starts from five attachments on
 * three messages, put there by the fixture, so expected ids and times can be read off that one
 * list. Rows are written through the DAOs, while plain SQL plants damaged values and clears
 * tables. References between the tables are enforced, which dictates the order of set-up and
 * clean-up: users and rooms, messages, attachments, then tasks, and the reverse when removing.
 */
#include "LogCapture.h"
#include "StorageTestSupport.h"

#include <algorithm>
#include <functional>

using storage_test::attachment;
using storage_test::idsOf;
using storage_test::pagedChecksum;
using storage_test::pairsOf;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using test_support::LogCapture;

namespace {

using Pairs = QList<QPair<qint64, qint64>>;

// Messages 1 and 2 of room 1 and 3 of room 2, by users 1, 2 and 1.
const QList<Attachment> kAttachments{attachment(1, 1, 1, 101), attachment(2, 1, 1, 202), attachment(3, 2, 1, 303),
                                     attachment(4, 3, 2, 404), attachment(5, 3, 2, 505)};

// User 3 and room 3 exist but have no message or attachment, so the tests use them for the cases
// that must come back empty.
class AttachmentDaoTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines after it already use the database
        // and the DAOs.
        StorageTest::SetUp();
        addUsersAndRooms(3, 3);
        // The values are given by position, so a change to the table's columns must be followed
        // here. The messages must be in place before the fixture, since an attachment on an
        // unknown message is refused.
        database()->exec(QStringLiteral("INSERT INTO TEXT_MESSAGE VALUES (1, 1, 1, 0, 0, 1, 'a', x'', 1, 1), "
                                        "(2, 2, 1, 0, 0, 1, 'b', x'', 2, 2), (3, 1, 2, 0, 0, 1, 'c', x'', 3, 3)"));
        insertFixture();
    }

    void insertFixture()
    {
        for (const Attachment& a : kAttachments)
            dao()->insertAttachment(a);
    }

    void resetFixture()
    {
        // Clearing the whole table works only while no upload or download task refers to an
        // attachment; with one present the delete fails with a constraint error.
        database()->exec(QStringLiteral("DELETE FROM ATTACHMENT"));
        insertFixture();
    }

    AttachmentDao* dao() const { return m_storage->attachmentDao(); }

    QString storedIds() const
    {
        // The inner query sorts, so the ids are joined in ascending order. Over an empty table
        // group_concat yields NULL, which ifnull turns into an empty string.
        return scalar(QStringLiteral(
            "SELECT ifnull(group_concat(ATTACHMENT_ID), '') FROM (SELECT ATTACHMENT_ID FROM ATTACHMENT ORDER BY 1)"));
    }
};

}  // namespace

TEST_F(AttachmentDaoTest, AttachmentsRoundTripAndReferenceTheirMessageAndRoom)
{
    for (const Attachment& a : kAttachments)
        EXPECT_EQ(dao()->findAttachmentByAttachmentId(a.attachmentId()), a);
    // An id that is not stored gives a null attachment rather than an exception.
    EXPECT_TRUE(dao()->findAttachmentByAttachmentId(9).isNull());
    EXPECT_EQ(dao()->attachmentCount(), 5);

    // Attachment 2 moves from message 1 in room 1 to message 3 in room 2. It stays in room 2 for
    // the rest of this test, which matters for the delete by room further down.
    const Attachment moved(2, 3, 2, AttachmentState::UploadFromClientToServerFailed, QStringLiteral("renamed"), 7,
                           QByteArray(), AttachmentProperties(), 9999, 8888);
    dao()->updateAttachment(moved);
    EXPECT_EQ(dao()->findAttachmentByAttachmentId(2), moved);
    // Updating an id that has no row is silently without effect: it neither throws nor inserts, so
    // the count stays at 5.
    dao()->updateAttachment(attachment(9, 1, 1, 1));
    EXPECT_EQ(dao()->attachmentCount(), 5);

    struct Case
    {
        const char* name;
        std::function<void()> write;
    };
    // Each attachment case breaks one rule at a time. Id 6 is free and room 1 exists, so in
    // "unknown message" only message 9 can be the cause. The updates target attachment 1, which
    // exists, so a refusal comes from the reference and not from a missing row.
    const QList<Case> refused{
        {"same id again", [&] { dao()->insertAttachment(kAttachments.first()); }},
        {"unknown message", [&] { dao()->insertAttachment(attachment(6, 9, 1, 1)); }},
        {"unknown room", [&] { dao()->insertAttachment(attachment(6, 1, 9, 1)); }},
        {"update to unknown message", [&] { dao()->updateAttachment(attachment(1, 9, 1, 1)); }},
        {"update to unknown room", [&] { dao()->updateAttachment(attachment(1, 1, 9, 1)); }},
        {"task of unknown attachment", [&] {
             m_storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
                 AttachmentUploadTask(9, QStringLiteral("/tmp/x"), AttachmentUploadTaskState::Active));
         }},
        {"task of unknown attachment (download)", [&] {
             m_storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
                 AttachmentDownloadTask(9, QStringLiteral("/tmp/x"), AttachmentDownloadTaskState::Active));
         }},
    };
    for (const Case& c : refused) {
        // Adds the case's name to a failure message, as the assertion itself is the same for all
        // cases.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrownMessage(c.write), QStringLiteral("constraint failed"));
    }

    // Attachment 1 gets an upload task and attachment 4 a download task, so both kinds of
    // reference are shown to block a delete.
    m_storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
        AttachmentUploadTask(1, QStringLiteral("/up"), AttachmentUploadTaskState::Active));
    m_storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(4, QStringLiteral("/down"), AttachmentDownloadTaskState::Active));
    EXPECT_EQ(thrownMessage([&] { dao()->deleteAttachmentByAttachmentId(1); }), QStringLiteral("constraint failed"));
    // Room 2 now holds attachments 2, 4 and 5. The task on 4 alone makes the delete fail, and 2
    // and 5 must survive with it: a refused delete removes nothing.
    EXPECT_EQ(thrownMessage([&] { dao()->deleteAttachmentsByRoomId(2); }), QStringLiteral("constraint failed"));
    EXPECT_EQ(storedIds(), QStringLiteral("1,2,3,4,5"));

    // Plants a state and properties that cannot be read back. The row is still returned, with the
    // Initial state and default properties in their place, and the whole read logs one critical
    // message, not one for each bad column.
    database()->exec(QStringLiteral("UPDATE ATTACHMENT SET ATTACHMENT_STATE = 2, PROPERTIES = x'ff' WHERE ATTACHMENT_ID = 3"));
    LogCapture log;
    const Attachment bad = dao()->findAttachmentByAttachmentId(3);
    EXPECT_EQ(bad.attachmentState(), AttachmentState::Initial);
    EXPECT_EQ(bad.properties(), AttachmentProperties());
    EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);

    // Two calls in a row give consecutive ids though nothing is inserted between them, so the next
    // id does not depend on the rows stored.
    const qint64 first = dao()->nextAttachmentId();
    EXPECT_EQ(dao()->nextAttachmentId(), first + 1);
    // The tasks go first, because the ones on attachments 1 and 4 would otherwise block the last
    // delete.
    database()->exec(QStringLiteral("DELETE FROM ATTACHMENT_UPLOAD_TASK"));
    database()->exec(QStringLiteral("DELETE FROM ATTACHMENT_DOWNLOAD_TASK"));
    database()->exec(QStringLiteral("DELETE FROM ATTACHMENT"));
    EXPECT_EQ(dao()->attachmentCount(), 0);
}

TEST_F(AttachmentDaoTest, SelectionsByMessageIdsAuthorAndRoom)
{
    struct Case
    {
        const char* name;
        std::function<QString(AttachmentDao*)> run;
        QString expected;
    };
    // Results are compared as ids joined in ascending order. Asking for 5, 1, 77 and 3 gives
    // "1,3,5": the unknown 77 is skipped and the order asked for does not matter. A user's
    // attachments are those on messages the user wrote, so user 1, author of messages 1 and 3,
    // gets 1, 2, 4 and 5.
    const QList<Case> cases{
        {"by message", [](AttachmentDao* d) { return idsOf(d->selectAttachmentsByTextMessageId(1)); }, "1,2"},
        {"by message without attachments", [](AttachmentDao* d) { return idsOf(d->selectAttachmentsByTextMessageId(9)); }, ""},
        {"by ids", [](AttachmentDao* d) { return idsOf(d->selectAttachmentsByAttachmentIds({5, 1, 77, 3})); }, "1,3,5"},
        {"by no ids", [](AttachmentDao* d) { return idsOf(d->selectAttachmentsByAttachmentIds({})); }, ""},
        {"of the messages user 1 wrote", [](AttachmentDao* d) { return idsOf(d->attachmentIdsByUserId(1)); }, "1,2,4,5"},
        {"of user 2", [](AttachmentDao* d) { return idsOf(d->attachmentIdsByUserId(2)); }, "3"},
        {"of a user without messages", [](AttachmentDao* d) { return idsOf(d->attachmentIdsByUserId(3)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(dao()), c.expected);
    }
    // The table above compares ids only; this compares complete attachments. Positions 3 and 4 of
    // the list are attachments 4 and 5.
    EXPECT_EQ(dao()->selectAttachmentsByTextMessageId(3).attachments(), kAttachments.mid(3, 2));

    // Without a range the map covers the whole room. A range includes both ends, as 4 to 4 finds
    // attachment 4, and narrows within the room: 2 to 4 in room 1 gives 2 and 3, because 4 belongs
    // to room 2. A reversed range gives nothing, and so does a default-constructed one, which is
    // therefore not the same as passing no range.
    EXPECT_EQ(pairsOf(dao()->attachmentIdToLastModifiedMap(1)), (Pairs{{1, 101}, {2, 202}, {3, 303}}));
    EXPECT_EQ(pairsOf(dao()->attachmentIdToLastModifiedMap(1, EntityIdRange(2, 4))), (Pairs{{2, 202}, {3, 303}}));
    EXPECT_EQ(pairsOf(dao()->attachmentIdToLastModifiedMap(2, EntityIdRange(4, 4))), (Pairs{{4, 404}}));
    EXPECT_TRUE(dao()->attachmentIdToLastModifiedMap(1, EntityIdRange(3, 1)).isEmpty());
    EXPECT_TRUE(dao()->attachmentIdToLastModifiedMap(1, EntityIdRange()).isEmpty());
    EXPECT_TRUE(dao()->attachmentIdToLastModifiedMap(3).isEmpty());
}

TEST_F(AttachmentDaoTest, AnIdSetOfTwelveThousandRunsInThreeStatementsMergedAscending)
{
    // Together with the fixture these rows put hits into all three statements: 1 to 5 in the
    // first, 5001 as the very first id of the second, and 11999 in the third.
    dao()->insertAttachment(attachment(5001, 2, 1, 1));
    dao()->insertAttachment(attachment(11999, 2, 1, 1));
    QList<qint64> ids;
    // The ids are appended from high to low, so the ascending statements and result below cannot
    // come from the input order.
    for (qint64 id = 12000; id >= 1; --id)
        ids.append(id);
    // Tracing starts after the inserts, so that only the statements of the select are looked at.
    StatementTrace trace(database());
    EXPECT_EQ(idsOf(dao()->selectAttachmentsByAttachmentIds(FlatSet<qint64>(ids))), QStringLiteral("1,2,3,4,5,5001,11999"));
    // With 5000 ids to a statement, 12000 ids split into 1 to 5000, 5001 to 10000 and 10001 to
    // 12000. The checks on the first id of the second and third lists pin down exactly where the
    // cuts fall.
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (")), 3);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (5001,")), 1);
    EXPECT_EQ(trace.countStartingWith(QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (10001,")), 1);
}

TEST_F(AttachmentDaoTest, DeletesTakeExactlyTheirRows)
{
    struct Case
    {
        const char* name;
        std::function<void(AttachmentDao*)> remove;
        QString remaining;
    };
    // Each expected string lists what is left of 1 to 5. Deleting by author follows the messages:
    // user 1 wrote 1 and 3, so only attachment 3, on user 2's message, remains. An absent id or a
    // user without messages removes nothing and raises no error.
    const QList<Case> cases{
        {"by id", [](AttachmentDao* d) { d->deleteAttachmentByAttachmentId(2); }, "1,3,4,5"},
        {"absent id", [](AttachmentDao* d) { d->deleteAttachmentByAttachmentId(20); }, "1,2,3,4,5"},
        {"by room", [](AttachmentDao* d) { d->deleteAttachmentsByRoomId(1); }, "4,5"},
        {"by message", [](AttachmentDao* d) { d->deleteAttachmentsByTextMessageId(3); }, "1,2,3"},
        {"by the author of the message", [](AttachmentDao* d) { d->deleteAttachmentsByUserId(1); }, "3"},
        {"by a user without messages", [](AttachmentDao* d) { d->deleteAttachmentsByUserId(3); }, "1,2,3,4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores all five rows before each case, so no case depends on the ones before it.
        resetFixture();
        c.remove(dao());
        EXPECT_EQ(storedIds(), c.remaining);
    }
}

TEST_F(AttachmentDaoTest, SummaryChecksumAgainstAnIndependentSha1)
{
    Pairs room1{{1, 101}, {2, 202}, {3, 303}};
    // Page size 2 splits the three pairs into two and one, 50 takes them in one page, and 0 must
    // give the same result as 1, hence the qMax. A room without attachments gives the SHA-1 of no
    // bytes at every page size.
    for (int pageSize : {2, 1, 0, 50}) {
        SCOPED_TRACE(pageSize);
        EXPECT_EQ(dao()->attachmentSummaryChecksum(1, pageSize), pagedChecksum(room1, qMax(pageSize, 1)));
        EXPECT_EQ(dao()->attachmentSummaryChecksum(3, pageSize),
                  QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1));
    }
    struct Step
    {
        const char* name;
        std::function<void(AttachmentDao*)> change;
        Pairs room1After;
    };
    // The steps build on one another, so their order matters: "removed" still expects the time 203
    // and attachment 6 from the two steps before it. The first step copies room1 as it stands
    // here, before the loop starts to change it.
    const QList<Step> steps{
        {"another room changes", [](AttachmentDao* d) { d->updateAttachment(attachment(4, 3, 2, 999)); }, room1},
        {"new last-modified time", [](AttachmentDao* d) { d->updateAttachment(attachment(2, 1, 1, 203)); },
         {{1, 101}, {2, 203}, {3, 303}}},
        {"added", [](AttachmentDao* d) { d->insertAttachment(attachment(6, 2, 1, 606)); },
         {{1, 101}, {2, 203}, {3, 303}, {6, 606}}},
        {"removed", [](AttachmentDao* d) { d->deleteAttachmentByAttachmentId(1); }, {{2, 203}, {3, 303}, {6, 606}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const QByteArray before = dao()->attachmentSummaryChecksum(1, 2);
        s.change(dao());
        EXPECT_EQ(dao()->attachmentSummaryChecksum(1, 2), pagedChecksum(s.room1After, 2));
        // The checksum may stay the same only if the room's pairs did. That holds for the first
        // step, which touches room 2, and must fail for the other three.
        EXPECT_EQ(before == dao()->attachmentSummaryChecksum(1, 2), s.room1After == room1);
        // Carries the expected pairs over, so that the next step is compared with the state this
        // one left.
        room1 = s.room1After;
    }
}

namespace {

// The upload and the download task DAOs behave alike; one check drives both.
template <typename Task, typename State>
void checkTaskDao(const std::function<void(const Task&)>& insertOrReplace, const std::function<void(qint64)>& remove,
                  const std::function<Task(qint64)>& find, const std::function<QList<Task>()>& selectAll,
                  SQLiteDatabase* db, const QString& table)
{
    // The task table must be empty at this point, and attachments 1 and 4 must exist for the tasks
    // to refer to.
    EXPECT_TRUE(find(1).isNull());
    EXPECT_TRUE(selectAll().isEmpty());
    insertOrReplace(Task(1, QStringLiteral("/first"), State::Active));
    // A second task for attachment 1 replaces the first, path and state alike. The path holds a
    // character outside ASCII to show that it survives storage.
    insertOrReplace(Task(1, QStringLiteral("/second \xe2\x9c\x93"), State::Paused));
    insertOrReplace(Task(4, QStringLiteral("/four"), State::Active));
    EXPECT_EQ(find(1), Task(1, QStringLiteral("/second \xe2\x9c\x93"), State::Paused));
    QList<Task> all = selectAll();
    // Sorted here so that the comparison does not depend on the order in which the DAO returns the
    // tasks.
    std::sort(all.begin(), all.end(), [](const Task& a, const Task& b) { return a.attachmentId() < b.attachmentId(); });
    EXPECT_EQ(all, (QList<Task>{find(1), Task(4, QStringLiteral("/four"), State::Active)}));

    // A state of 9 cannot be mapped, so the task is read back as Active and one critical message
    // is logged.
    db->exec(QStringLiteral("UPDATE %1 SET STATE = 9 WHERE ATTACHMENT_ID = 4").arg(table));
    {
        LogCapture log;
        EXPECT_EQ(find(4).state(), State::Active);
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), 1);
    }
    db->exec(QStringLiteral("UPDATE %1 SET STATE = 2 WHERE ATTACHMENT_ID = 4").arg(table));
    remove(1);
    // Removing a task that does not exist is not an error. The task of attachment 4 is left in the
    // table on purpose, as the calling test counts it at the end.
    remove(30);
    EXPECT_TRUE(find(1).isNull());
    EXPECT_EQ(selectAll().size(), 1);
}

}  // namespace

TEST_F(AttachmentDaoTest, TransferTasksKeepOneRowPerAttachment)
{
    AttachmentUploadTaskDao* uploads = m_storage->attachmentUploadTaskDao();
    {
        SCOPED_TRACE("upload");
        // The template arguments have to be spelled out: State appears in no parameter, and Task
        // cannot be deduced from a lambda passed as a std::function.
        checkTaskDao<AttachmentUploadTask, AttachmentUploadTaskState>(
            [&](const AttachmentUploadTask& t) { uploads->insertOrReplaceAttachmentUploadTask(t); },
            [&](qint64 id) { uploads->deleteAttachmentUploadTaskByAttachmentId(id); },
            [&](qint64 id) { return uploads->findAttachmentUploadTaskByAttachmentId(id); },
            [&] { return uploads->selectAllAttachmentUploadTasks(); }, database(), QStringLiteral("ATTACHMENT_UPLOAD_TASK"));
    }
    AttachmentDownloadTaskDao* downloads = m_storage->attachmentDownloadTaskDao();
    {
        SCOPED_TRACE("download");
        checkTaskDao<AttachmentDownloadTask, AttachmentDownloadTaskState>(
            [&](const AttachmentDownloadTask& t) { downloads->insertOrReplaceAttachmentDownloadTask(t); },
            [&](qint64 id) { downloads->deleteAttachmentDownloadTaskByAttachmentId(id); },
            [&](qint64 id) { return downloads->findAttachmentDownloadTaskByAttachmentId(id); },
            [&] { return downloads->selectAllAttachmentDownloadTasks(); }, database(),
            QStringLiteral("ATTACHMENT_DOWNLOAD_TASK"));
        // Completed is tried for downloads only, outside the shared check. The task goes to
        // attachment 5, so it adds a row beside the one for attachment 4.
        downloads->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(5, QStringLiteral("/done"), AttachmentDownloadTaskState::Completed));
        EXPECT_EQ(downloads->findAttachmentDownloadTaskByAttachmentId(5).state(), AttachmentDownloadTaskState::Completed);
    }
    // Each table holds its own tasks.
    EXPECT_EQ(uploads->selectAllAttachmentUploadTasks().size(), 1);
    // Attachment 4's task from the check plus attachment 5's completed one; uploads have just the
    // former.
    EXPECT_EQ(downloads->selectAllAttachmentDownloadTasks().size(), 2);
}
