/*
 * Tests how the SQLite storage creates its database file, hands out ids and groups writes into
 * transactions. A write made through a DAO opens a transaction that is normally committed when the
 * event loop next runs, so the tests either wait for the loop or force the commit. scalar() sees
 * the storage's own uncommitted writes, while committedScalar() shows what another connection can
 * see. beginOperation() is paired with endOperation() or undoOperation(), which decides whether
 * the writes made in between stay. The last tests send output through the CommitGate, which holds
 * it while a transaction is open, releases it after the COMMIT and abandons it when the
 * transaction is lost.
 */
#include "CommitGate.h"
#include "LogCapture.h"
#include "StorageTestSupport.h"
#include "TransactionAutomator.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using storage_test::room;
using storage_test::StatementTrace;
using storage_test::StorageTest;
using storage_test::thrownMessage;
using storage_test::user;
using test_support::LogCapture;
using test_support::waitFor;

namespace {

// There is no ORDER BY, so the names come in the order SQLite scans its schema table. The expected
// lists have to follow that order.
const QString kTables = QStringLiteral("SELECT group_concat(name) FROM sqlite_schema WHERE type = 'table'");
// Indexes that SQLite makes by itself for UNIQUE and PRIMARY KEY constraints carry the excluded
// prefix.
const QString kNamedIndexes = QStringLiteral(
    "SELECT group_concat(name) FROM sqlite_schema WHERE type = 'index' AND name NOT LIKE 'sqlite_autoindex%'");
// Automatic indexes have a NULL sql column. Without ifnull the whole joined text of such a row
// would be NULL and group_concat would drop the row.
const QString kSchema = QStringLiteral("SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), ';') FROM sqlite_schema");
// group_concat over no rows gives NULL; ifnull turns that into an empty text, so an empty table
// compares equal to QString().
const QString kUserIds = QStringLiteral("SELECT ifnull(group_concat(USER_ID), '') FROM USER");
// Gives one "kind:next id" pair per row, so "1:2" means that kind 1 hands out 2 next.
const QString kCounter = QStringLiteral("SELECT ifnull(group_concat(ENTITY_TYPE || ':' || NEXT_ENTITY_ID), '') FROM ID_COUNTER");

// Returns the permission bits alone, without the file type. A file that cannot be examined gives
// -1, which matches no expected mode.
int modeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

}  // namespace

TEST_F(StorageTest, ANewFileGetsTheTablesAndIndexesAndOpeningItAgainChangesNothing)
{
    EXPECT_EQ(scalar(kTables),
              QStringLiteral("ID_COUNTER,USER,USER_PICTURE,ROOM,ROOM_PICTURE,USER_TO_ROOM_RELATION,TEXT_MESSAGE,ATTACHMENT,"
                             "ATTACHMENT_UPLOAD_TASK,ATTACHMENT_DOWNLOAD_TASK,LOCAL_DATA_ITEM,SERVER_PROPERTY,"
                             "USER_SESSION_SNAPSHOT"));
    EXPECT_EQ(scalar(kNamedIndexes),
              QStringLiteral("IDX_USER_USER_NAME,IDX_USER_IS_ADMIN,IDX_USER_TO_ROOM_RELATION_USER_ID,"
                             "IDX_USER_TO_ROOM_RELATION_ROOM_ID,IDX_TEXT_MESSAGE_USER_ID,IDX_TEXT_MESSAGE_ROOM_ID,"
                             "IDX_ATTACHMENT_TEXT_MESSAGE_ID,IDX_ATTACHMENT_ROOM_ID,IDX_LOCAL_DATA_ITEM_DATA_TYPE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'IDX_USER_IS_ADMIN'")),
              QStringLiteral("CREATE INDEX IDX_USER_IS_ADMIN ON USER(IS_ADMIN)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type NOT IN ('table', 'index')")),
              QStringLiteral("0"));
    // foreign_keys and synchronous belong to the connection and are not stored in the file, so
    // they must be set on each opening; the WAL mode is stored in the file.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA foreign_keys")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA synchronous")), QStringLiteral("2"));
    EXPECT_EQ(scalar(kCounter), QString());

    // The password hashes, session ids and secrets are the owner's only.
    EXPECT_EQ(modeOf(QFileInfo(m_path).absolutePath()), 0700);
    EXPECT_EQ(modeOf(m_path), 0600);

    // Taken before the file is closed and compared after it is opened again, so a schema step that
    // runs twice with an effect would show.
    const QString schema = scalar(kSchema);
    m_storage->userDao()->insertOrReplaceUser(user(m_storage->userDao()->nextUserId(), QStringLiteral("ada")));
    // The WAL holds the same rows as the main file until a checkpoint, so it needs the same
    // restricted mode.
    EXPECT_EQ(modeOf(m_path + QStringLiteral("-wal")), 0600);
    EXPECT_EQ(modeOf(m_path + QStringLiteral("-shm")), 0600);
    close();
    // The orderly close leaves the database in its one file.
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-wal")));
    open();
    EXPECT_EQ(scalar(kSchema), schema);
    // The event loop never ran between the insert and close(), so finding the user also shows that
    // closing committed it.
    EXPECT_EQ(scalar(kUserIds), QStringLiteral("1"));
}

TEST(StorageConstructionTest, RefusesAnEmptyPathAndAFolderThatCannotBeMade)
{
    test_support::TempDir dir;
    // A regular file in the place of a parent folder makes creating "file/sub" fail whatever
    // rights the test runs with.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case
    {
        QString path;
        QString message;
    };
    const QList<Case> cases{
        {QString(), QStringLiteral("The databaseFilePathName is empty.")},
        {dir.filePath(QStringLiteral("file/sub/db.db")), QStringLiteral("Cannot create folder: ") + dir.filePath("file/sub")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            storage_impl::StorageImpl storage(c.path, nullptr);
            // Reached only when the constructor did not throw.
            ADD_FAILURE() << "constructed";
        } catch (const DataLayerException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
            // Only the start is compared, so whatever follows the colon is free to change.
            EXPECT_TRUE(e.place().startsWith(QStringLiteral("StorageImpl::StorageImpl(const QString &, QObject *):")));
        }
    }
}

TEST_F(StorageTest, IdsStartAtOnePerKindAndTheCounterRowHoldsTheNextOne)
{
    EXPECT_EQ(m_storage->userDao()->nextUserId(), 1);
    EXPECT_EQ(scalar(kCounter), QStringLiteral("1:2"));
    EXPECT_EQ(m_storage->userDao()->nextUserId(), 2);
    EXPECT_EQ(scalar(kCounter), QStringLiteral("1:3"));
    EXPECT_EQ(m_storage->roomDao()->nextRoomId(), 1);
    EXPECT_EQ(m_storage->localDataItemDao()->nextLocalDataItemId(), 1);
    EXPECT_EQ(m_storage->roomDao()->nextRoomId(), 2);
    // Kinds 1 and 2 have each handed out 1 and 2, so their next id is 3; kind 6 has handed out
    // only 1. The kinds count independently of one another.
    EXPECT_EQ(scalar(kCounter), QStringLiteral("1:3,2:3,6:2"));
}

TEST_F(StorageTest, WritesOfOneTurnShareOneTransactionCommittedWhenTheLoopRuns)
{
    StatementTrace trace(database());
    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    m_storage->roomDao()->insertOrReplaceRoom(room(1, QStringLiteral("lobby")));
    EXPECT_EQ(trace.count(QStringLiteral("BEGIN TRANSACTION")), 1);
    // The storage reads through the connection that wrote, so it finds both rows before the
    // commit, while the other connection still finds none.
    EXPECT_EQ(m_storage->userDao()->selectAllUsers().size(), 1);
    EXPECT_EQ(m_storage->roomDao()->findRoomByRoomId(1).roomName(), QStringLiteral("lobby"));
    EXPECT_EQ(committedScalar(kUserIds), QString());
    EXPECT_EQ(trace.count(QStringLiteral("COMMIT")), 0);

    // The COMMIT comes from the event loop, so it cannot happen before waitFor() lets the loop
    // run.
    ASSERT_TRUE(waitFor([&] { return trace.count(QStringLiteral("COMMIT")) == 1; }));
    EXPECT_EQ(committedScalar(kUserIds), QStringLiteral("1"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT group_concat(ROOM_ID) FROM ROOM")), QStringLiteral("1"));

    // A turn that only reads opens nothing.
    trace.clear();
    m_storage->userDao()->findUserByUserId(1);
    m_storage->roomDao()->selectAllRooms();
    m_storage->userPictureDao()->usersPicturesChecksumByUsersIds({1, 2});
    // The loop gets time to run, so that a commit scheduled by a mere read would be counted below.
    test_support::processEventsFor(20);
    EXPECT_EQ(trace.count(QStringLiteral("BEGIN TRANSACTION")), 0);
    EXPECT_EQ(trace.count(QStringLiteral("COMMIT")), 0);
}

TEST_F(StorageTest, ForcedCommitCommitsAtOnceAndOnlyWhatIsOpen)
{
    StatementTrace trace(database());
    // With no transaction open a forced commit must not send any statement, not even an empty
    // BEGIN and COMMIT pair.
    m_storage->daoImplNeeds()->forceCommitTransaction();
    EXPECT_TRUE(trace.statements().isEmpty());

    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    m_storage->daoImplNeeds()->forceCommitTransaction();
    EXPECT_EQ(trace.count(QStringLiteral("COMMIT")), 1);
    EXPECT_EQ(committedScalar(kUserIds), QStringLiteral("1"));

    // The forced commit ended the first transaction, so this write has to open a second one
    // instead of running outside any transaction.
    m_storage->userDao()->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    EXPECT_EQ(trace.count(QStringLiteral("BEGIN TRANSACTION")), 2);
    ASSERT_TRUE(waitFor([&] { return trace.count(QStringLiteral("COMMIT")) == 2; }));
    // A commit still scheduled for the first transaction would turn up here as a third COMMIT.
    test_support::processEventsFor(20);
    EXPECT_EQ(trace.count(QStringLiteral("COMMIT")), 2);
}

TEST_F(StorageTest, StartUpWritesAreCommittedWhenTheStorageGoesBeforeTheLoopRuns)
{
    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    // No turn of the loop lies between the write and this call, so the commit can only come from
    // the storage being closed.
    close();
    EXPECT_EQ(committedScalar(kUserIds), QStringLiteral("1"));
}

// An operation that fails between two good ones: only its own writes go, its ids stay taken,
// and a forced commit inside it waits for its end.
TEST_F(StorageTest, AFailedOperationTakesBackOnlyItsOwnWrites)
{
    UserDao* users = m_storage->userDao();
    StatementTrace trace(database());

    // The first operation ends well and takes user id 1. Its transaction stays open, so the
    // failing operation below shares it.
    m_storage->beginOperation();
    users->insertOrReplaceUser(user(users->nextUserId(), QStringLiteral("ada")));
    m_storage->endOperation();

    m_storage->beginOperation();
    const qint64 bobId = users->nextUserId();
    users->insertOrReplaceUser(user(bobId, QStringLiteral("bob")));
    m_storage->roomDao()->insertOrReplaceRoom(room(m_storage->roomDao()->nextRoomId(), QStringLiteral("lobby")));
    LocalDataItemDao* items = m_storage->localDataItemDao();
    // User and room writes leave the commit to the loop, so it is this insert that asks for the
    // forced commit. It may not run yet, because it would make the half-done operation permanent.
    items->insertOrReplaceLocalDataItem(
        LocalDataItem(items->nextLocalDataItemId(), LocalDataItemDataType::TextMessagesReadTimestamps, "x"));
    EXPECT_EQ(trace.count(QStringLiteral("COMMIT")), 0);
    EXPECT_EQ(committedScalar(kUserIds), QString());
    // The name clash: nothing of the other user is lost.
    EXPECT_EQ(thrownMessage([&] { users->insertOrReplaceUser(user(users->nextUserId(), QStringLiteral("ada"))); }),
              QStringLiteral("constraint failed"));
    m_storage->undoOperation();
    // The forced commit ran at the operation's end, with the first operation's writes only.
    EXPECT_EQ(trace.count(QStringLiteral("COMMIT")), 1);
    EXPECT_EQ(committedScalar(kUserIds), QStringLiteral("1"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT count(*) FROM ROOM")), QStringLiteral("0"));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT count(*) FROM LOCAL_DATA_ITEM")), QStringLiteral("0"));

    m_storage->beginOperation();
    const qint64 carolId = users->nextUserId();
    users->insertOrReplaceUser(user(carolId, QStringLiteral("carol")));
    m_storage->endOperation();
    // Ids 2 and 3 went to the undone operation, so carol gets 4. Reusing them could give a new
    // entity an id that somebody already saw.
    EXPECT_EQ(bobId, 2);
    EXPECT_EQ(carolId, 4);
    EXPECT_EQ(m_storage->roomDao()->nextRoomId(), 2);
    EXPECT_EQ(items->nextLocalDataItemId(), 2);

    ASSERT_TRUE(waitFor([&] { return committedScalar(kUserIds) == QStringLiteral("1,4"); }));
    EXPECT_EQ(committedScalar(QStringLiteral("SELECT group_concat(USER_NAME) FROM USER")), QStringLiteral("ada,carol"));
    // Users took 1 to 4, so 5 is next; rooms and local data items took 1 and 2, so 3 is next. The
    // undo must not carry the counter rows back to their earlier values.
    EXPECT_EQ(committedScalar(kCounter), QStringLiteral("1:5,2:3,6:3"));
}

TEST_F(StorageTest, AnOperationWithoutWritesNeitherOpensNorUndoesAnything)
{
    // Taking an id opens a transaction before the trace starts, so the operations below run inside
    // one and a needless savepoint or counter write would be seen.
    m_storage->userDao()->nextUserId();
    StatementTrace trace(database());
    m_storage->beginOperation();
    m_storage->userDao()->findUserByUserId(1);
    m_storage->undoOperation();
    m_storage->beginOperation();
    m_storage->endOperation();
    // The filter matches any statement containing the word, so setting, releasing and rolling back
    // to a savepoint are all covered.
    EXPECT_TRUE(trace.statements().filter(QStringLiteral("SAVEPOINT")).isEmpty());
    EXPECT_TRUE(trace.statements().filter(QStringLiteral("ID_COUNTER")).isEmpty());
    // The id taken before the undone operation is still committed, since the undo had nothing of
    // its own to take back.
    ASSERT_TRUE(waitFor([&] { return committedScalar(kCounter) == QStringLiteral("1:2"); }));
}

// A COMMIT that fails while SQLite keeps the transaction (here a deferred foreign key) is tried
// again until it goes through; nothing is lost and later writes commit too.
TEST_F(StorageTest, AFailedCommitIsRetriedWhileTheTransactionStaysOpen)
{
    UserToRoomRelationDao* relations = m_storage->userToRoomRelationDao();
    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    // Moves the foreign key check from the insert to the COMMIT, which then fails because room 99
    // does not exist. SQLite clears the flag when the transaction ends, so the later writes are
    // checked at once again.
    database()->exec(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    relations->insertOrReplaceUserToRoomRelation(UserToRoomRelation(1, 99, UserToRoomRelationProperties()));
    LogCapture log;
    ASSERT_TRUE(waitFor([&] { return log.contains(QtCriticalMsg, QStringLiteral("COMMIT failed, retrying:")); }));
    // No autocommit means that SQLite still has the transaction open, with ada's row in it.
    EXPECT_FALSE(database()->isAutocommit());
    EXPECT_EQ(committedScalar(kUserIds), QString());

    // Removing the offending row clears the violation, so the next retry succeeds without any
    // further call to the storage.
    relations->deleteUserToRoomRelationByUserIdAndRoomId(1, 99);
    ASSERT_TRUE(waitFor([&] { return committedScalar(kUserIds) == QStringLiteral("1"); }));
    m_storage->userDao()->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    ASSERT_TRUE(waitFor([&] { return committedScalar(kUserIds) == QStringLiteral("1,2"); }));
    EXPECT_TRUE(log.messages(QtCriticalMsg).first().endsWith(QStringLiteral(" - constraint failed; COMMIT")));
}

// SQLite rolls the whole transaction back by itself: the automator starts over, the failed
// operation counts as failed, and no id handed out before is given again.
TEST_F(StorageTest, ATransactionRolledBackBySQLiteResetsTheAutomator)
{
    // A TEMP trigger belongs to this connection and leaves the schema in the file alone.
    // RAISE(ROLLBACK) ends the whole transaction, not just the failing statement, so ada's
    // finished operation is lost too.
    database()->exec(QStringLiteral("CREATE TEMP TRIGGER FAIL_ROOM BEFORE INSERT ON ROOM WHEN NEW.ROOM_NAME = 'boom' "
                                    "BEGIN SELECT RAISE(ROLLBACK, 'boom'); END"));
    UserDao* users = m_storage->userDao();
    m_storage->beginOperation();
    users->insertOrReplaceUser(user(users->nextUserId(), QStringLiteral("ada")));
    m_storage->endOperation();

    LogCapture log;
    m_storage->beginOperation();
    const qint64 roomId = m_storage->roomDao()->nextRoomId();
    EXPECT_EQ(thrownMessage([&] { m_storage->roomDao()->insertOrReplaceRoom(room(roomId, QStringLiteral("boom"))); }),
              QStringLiteral("constraint failed"));
    // Back in autocommit mode: SQLite has already ended the transaction, so there is no savepoint
    // left for undoOperation() to roll back to.
    EXPECT_TRUE(database()->isAutocommit());
    m_storage->undoOperation();
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("rolled back by SQLite")));

    m_storage->beginOperation();
    // User 1 and room 1 went down with the transaction, and so did their counter rows, yet both
    // counts go on at 2.
    EXPECT_EQ(users->nextUserId(), 2);
    EXPECT_EQ(m_storage->roomDao()->nextRoomId(), 2);
    users->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    m_storage->endOperation();
    ASSERT_TRUE(waitFor([&] { return committedScalar(kUserIds) == QStringLiteral("2"); }));
    // The counters are stored again with the new transaction: the last ids handed out are user 2
    // and room 2, so both rows say 3.
    EXPECT_EQ(committedScalar(kCounter), QStringLiteral("1:3,2:3"));
}

TEST_F(StorageTest, NestedOperationsTakeBackOnlyTheInnerOnesWrites)
{
    UserDao* users = m_storage->userDao();
    m_storage->beginOperation();
    users->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    m_storage->beginOperation();
    users->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    // Ends the inner operation only. Ada, written before it, and carol, written after it in the
    // outer operation, both stay.
    m_storage->undoOperation();
    users->insertOrReplaceUser(user(3, QStringLiteral("carol")));
    // A pass of the loop inside the open operation commits only once the operation ends.
    test_support::processEventsFor(20);
    EXPECT_EQ(committedScalar(kUserIds), QString());
    m_storage->endOperation();
    // Checked without waiting: the commit that the loop asked for earlier runs inside
    // endOperation() itself.
    EXPECT_EQ(committedScalar(kUserIds), QStringLiteral("1,3"));
}

// A COMMIT that SQLite turns into a rollback (here a commit hook that refuses) reaches the event
// dispatch through the end of the operation the timer ran in, never through the event loop;
// no id handed out in the lost transaction is given again.
TEST_F(StorageTest, ACommitRolledBackBySQLiteFailsTheOperationItRanIn)
{
    UserDao* users = m_storage->userDao();
    users->insertOrReplaceUser(user(users->nextUserId(), QStringLiteral("ada")));
    // A commit hook that returns nonzero makes SQLite turn the COMMIT into a ROLLBACK.
    sqlite3_commit_hook(database()->connection(), [](void*) { return 1; }, nullptr);
    LogCapture log;
    // This operation writes nothing, so the COMMIT of the earlier write is not put off and runs
    // while the operation is open.
    m_storage->beginOperation();
    ASSERT_TRUE(waitFor([&] { return log.contains(QtCriticalMsg, QStringLiteral("rolled back by SQLite")); }));
    sqlite3_commit_hook(database()->connection(), nullptr, nullptr);
    // The failure is kept until the operation ends and is thrown there, where its caller can
    // react. The caller then undoes the operation as after any other error.
    EXPECT_EQ(thrownMessage([&] { m_storage->endOperation(); }), QStringLiteral("constraint failed; COMMIT"));
    m_storage->undoOperation();
    // Ada's row is gone, but the counter is written anew and committed, which keeps id 1 from
    // being handed out again, even after a restart.
    ASSERT_TRUE(waitFor([&] { return committedScalar(kCounter) == QStringLiteral("1:2"); }));
    EXPECT_EQ(users->nextUserId(), 2);

    // Outside an operation the lost COMMIT is only logged, and ids still never repeat.
    users->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    sqlite3_commit_hook(database()->connection(), [](void*) { return 1; }, nullptr);
    log.clear();
    ASSERT_TRUE(waitFor([&] { return log.contains(QtCriticalMsg, QStringLiteral("rolled back by SQLite")); }));
    sqlite3_commit_hook(database()->connection(), nullptr, nullptr);
    // Id 2 was handed out above and used for bob, whose row is lost now, so 3 follows and the
    // counter ends at 4.
    EXPECT_EQ(users->nextUserId(), 3);
    ASSERT_TRUE(waitFor([&] { return committedScalar(kCounter) == QStringLiteral("1:4"); }));
    EXPECT_EQ(committedScalar(kUserIds), QString());
}

namespace {

// A sender's output through the process's gate, as the connections hand theirs over.
class GateProbe
{
public:
    // The function is called at the moment the output leaves, so each entry in sent records what
    // it returned then, as in "ada@1".
    explicit GateProbe(std::function<QString()> stateAtRelease)
        : m_stateAtRelease(std::move(stateAtRelease))
    {
    }

    void send(const QString& text)
    {
        CommitGate* gate = CommitGate::global();
        // With nothing uncommitted there is nothing to wait for, and the output goes out within
        // the call.
        if (!gate->isHolding()) {
            sent << text + QLatin1Char('@') + m_stateAtRelease();
            return;
        }
        // Exactly one of the two callbacks is expected to run for a text, which the tests read
        // from sent and abandoned. Both capture this, so they must not run once the probe is gone.
        gate->hold(
            &m_owner, [this, text] { sent << text + QLatin1Char('@') + m_stateAtRelease(); },
            [this, text] { abandoned << text; });
    }

    QStringList sent;
    QStringList abandoned;

private:
    QObject m_owner;
    std::function<QString()> m_stateAtRelease;
};

}  // namespace

// What is sent after a write leaves only once a second connection sees the write; a COMMIT that
// SQLite keeps open holds it through the retries.
TEST_F(StorageTest, OutputAfterAWriteLeavesOnlyOnceTheWriteIsCommitted)
{
    GateProbe probe([&] { return committedScalar(kUserIds); });
    probe.send(QStringLiteral("read"));
    // Nothing was written yet, so the text leaves at once and the state after the "@" is empty.
    EXPECT_EQ(probe.sent, QStringList{QStringLiteral("read@")});

    m_storage->userDao()->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    probe.send(QStringLiteral("ada"));
    probe.send(QStringLiteral("then"));
    EXPECT_EQ(probe.sent.size(), 1);
    ASSERT_TRUE(waitFor([&] { return probe.sent.size() == 3; }));
    // Held output keeps the order in which it was sent, and both texts left when user 1 was
    // already visible to the other connection.
    EXPECT_EQ(probe.sent.mid(1), (QStringList{QStringLiteral("ada@1"), QStringLiteral("then@1")}));

    database()->exec(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
        UserToRoomRelation(1, 99, UserToRoomRelationProperties()));
    // Bob shares the transaction with the relation to the missing room 99, so his row and the
    // output behind it wait for that to be repaired.
    m_storage->userDao()->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    probe.send(QStringLiteral("bob"));
    LogCapture log;
    ASSERT_TRUE(waitFor([&] { return log.contains(QtCriticalMsg, QStringLiteral("COMMIT failed, retrying:")); }));
    // Gives the retries time to run; a failed attempt must not let the held text out.
    test_support::processEventsFor(20);
    EXPECT_EQ(probe.sent.size(), 3);
    m_storage->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(1, 99);
    ASSERT_TRUE(waitFor([&] { return probe.sent.size() == 4; }));
    EXPECT_EQ(probe.sent.last(), QStringLiteral("bob@1,2"));
    EXPECT_TRUE(probe.abandoned.isEmpty());
    EXPECT_FALSE(CommitGate::global()->isHolding());
}

// Nothing held for a transaction that was lost goes out: SQLite rolled it back in the middle of
// a turn, or its COMMIT turned into a rollback.
TEST_F(StorageTest, OutputOfALostTransactionIsAbandoned)
{
    database()->exec(QStringLiteral("CREATE TEMP TRIGGER FAIL_ROOM BEFORE INSERT ON ROOM WHEN NEW.ROOM_NAME = 'boom' "
                                    "BEGIN SELECT RAISE(ROLLBACK, 'boom'); END"));
    GateProbe probe([&] { return committedScalar(kUserIds); });
    UserDao* users = m_storage->userDao();
    LogCapture log;

    m_storage->beginOperation();
    users->insertOrReplaceUser(user(1, QStringLiteral("ada")));
    m_storage->endOperation();
    // The operation has ended but its transaction is not committed yet, so the text is held.
    probe.send(QStringLiteral("ada"));
    m_storage->beginOperation();
    // The thrown error is expected and its text does not matter here; what counts is that the
    // rollback also takes the first operation's user.
    thrownMessage([&] { m_storage->roomDao()->insertOrReplaceRoom(room(1, QStringLiteral("boom"))); });
    m_storage->undoOperation();
    EXPECT_EQ(probe.abandoned, QStringList{QStringLiteral("ada")});
    users->insertOrReplaceUser(user(2, QStringLiteral("bob")));
    probe.send(QStringLiteral("bob"));
    ASSERT_TRUE(waitFor([&] { return probe.sent.size() == 1; }));
    // The new transaction is not burdened by the lost one: bob's text goes out and the other
    // connection sees user 2 alone.
    EXPECT_EQ(probe.sent, QStringList{QStringLiteral("bob@2")});

    users->insertOrReplaceUser(user(3, QStringLiteral("carol")));
    probe.send(QStringLiteral("carol"));
    sqlite3_commit_hook(database()->connection(), [](void*) { return 1; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return probe.abandoned.size() == 2; }));
    sqlite3_commit_hook(database()->connection(), nullptr, nullptr);
    EXPECT_EQ(probe.abandoned.last(), QStringLiteral("carol"));
    EXPECT_EQ(probe.sent.size(), 1);
    EXPECT_EQ(committedScalar(kUserIds), QStringLiteral("2"));
    // Each of the two lost transactions held one text, so the message with the count 1 is logged
    // twice.
    EXPECT_EQ(log.messages(QtCriticalMsg).filter(QStringLiteral("Answers of a lost transaction withheld: 1")).size(), 2);
    EXPECT_FALSE(CommitGate::global()->isHolding());
}
