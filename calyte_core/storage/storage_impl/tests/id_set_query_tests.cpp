/*
 * Checks that a query over a set of ids is cut into several statements, each with its own part of
 * the ids and its own binds. Reads hand their rows to a callback and leave no transaction open,
 * while writes join the storage's current operation and can be undone with it. Nine rooms serve as
 * data.
 */
#include "IdSetQuery.h"
#include "StorageTestSupport.h"

using storage_impl::IdSetQuery;
using storage_test::StatementTrace;
using storage_test::StorageTest;

namespace {

const QString kRoomIds = QStringLiteral("SELECT ifnull(group_concat(ROOM_ID), '') FROM ROOM");

class IdSetQueryTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // Rooms 1 to 9 get i % 2 as their type, so odd rooms have type 1 and even ones type 0.
        database()->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
                                        "INSERT INTO ROOM SELECT i, i % 2, 'r' || i, x'', 0, 0 FROM n"));
    }
};

}  // namespace

TEST_F(IdSetQueryTest, ReadsRunPerChunkWithTheirBindsAndOpenNoTransaction)
{
    StatementTrace trace(database());
    QList<qint64> seen;
    // Sorted and cut by three, the ids become 1,2,3 then 5,7,9 then 40. The bound type 1 drops
    // room 2, and 40 has no row. The binder runs for each statement, since each has its own
    // placeholder.
    IdSetQuery::forEachRow(
        m_storage->daoImplNeeds(), QStringLiteral("SELECT ROOM_ID FROM ROOM WHERE ROOM_TYPE = ? AND ROOM_ID IN ("),
        FlatSet<qint64>({9, 1, 2, 3, 5, 7, 40}), QStringLiteral(") ORDER BY ROOM_ID ASC"),
        [&](SQLiteStatementWrapper* row) { seen.append(row->nextInt64()); },
        [](SQLiteStatementWrapper* statement) { statement->bind(qint32(1)); }, 3);
    EXPECT_EQ(seen, (QList<qint64>{1, 3, 5, 7, 9}));
    EXPECT_EQ(trace.statements(),
              (QStringList{"SELECT ROOM_ID FROM ROOM WHERE ROOM_TYPE = ? AND ROOM_ID IN (1,2,3) ORDER BY ROOM_ID ASC",
                           "SELECT ROOM_ID FROM ROOM WHERE ROOM_TYPE = ? AND ROOM_ID IN (5,7,9) ORDER BY ROOM_ID ASC",
                           "SELECT ROOM_ID FROM ROOM WHERE ROOM_TYPE = ? AND ROOM_ID IN (40) ORDER BY ROOM_ID ASC"}));

    trace.clear();
    // An empty set must not reach the database at all, neither as a statement nor as a callback.
    IdSetQuery::forEachRow(m_storage->daoImplNeeds(), QStringLiteral("SELECT ROOM_ID FROM ROOM WHERE ROOM_ID IN ("), {},
                           QStringLiteral(")"), [&](SQLiteStatementWrapper*) { ADD_FAILURE(); });
    EXPECT_TRUE(trace.statements().isEmpty());
    EXPECT_TRUE(database()->isAutocommit());
}

TEST_F(IdSetQueryTest, WritesRunPerChunkInsideTheTurnsOperation)
{
    m_storage->beginOperation();
    // Chunks of two give 1,2 then 3,4 then 5. Of these only rooms 2 and 4 have type 0 and are
    // deleted.
    IdSetQuery::execForEachChunk(m_storage->daoImplNeeds(), QStringLiteral("DELETE FROM ROOM WHERE ROOM_TYPE = ? AND ROOM_ID IN ("),
                                 FlatSet<qint64>({1, 2, 3, 4, 5}), QStringLiteral(")"),
                                 [](SQLiteStatementWrapper* statement) { statement->bind(qint32(0)); }, 2);
    EXPECT_EQ(scalar(kRoomIds), QStringLiteral("1,3,5,6,7,8,9"));
    // The committed view still shows all nine rooms, so the chunks were not committed one by one,
    // and undoing brings both rooms back.
    EXPECT_EQ(committedScalar(kRoomIds), QStringLiteral("1,2,3,4,5,6,7,8,9"));
    m_storage->undoOperation();
    EXPECT_EQ(scalar(kRoomIds), QStringLiteral("1,2,3,4,5,6,7,8,9"));

    // Without an explicit operation the delete is committed later, so the test has to wait for it.
    IdSetQuery::execForEachChunk(m_storage->daoImplNeeds(), QStringLiteral("DELETE FROM ROOM WHERE ROOM_ID IN ("),
                                 FlatSet<qint64>({8, 9}), QStringLiteral(")"));
    ASSERT_TRUE(test_support::waitFor([&] { return committedScalar(kRoomIds) == QStringLiteral("1,2,3,4,5,6,7"); }));
}
