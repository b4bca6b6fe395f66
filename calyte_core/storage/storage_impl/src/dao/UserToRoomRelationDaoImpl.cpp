/*
 * Records which users belong to which rooms, one row per relation with its properties, and answers
 * lookups from either side. Single-id lookups share one helper, while a set of room ids goes
 * through IdSetQuery. Whole rows are all decoded by the same reader, so a change to the table's
 * columns has to be matched there. The search for users with rooms in common reads bare ids
 * instead.
 */
#include "UserToRoomRelationDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "IdSetQuery.h"
#include "PercentFormatter.h"
#include "SQLiteStatementWrapper.h"

#include <QDebug>
#include <QElapsedTimer>

namespace storage_impl {

namespace {

// OR REPLACE acts only on a clash with a unique key of the table. The old row is then dropped
// whole, so its PROPERTIES are overwritten, not merged.
const char kInsertRelation[] =
    "INSERT OR REPLACE INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)";
const char kDeleteRelation[] = "DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?";
const char kSelectByUser[] = "SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? ORDER BY ROOM_ID ASC";
const char kSelectByRoom[] = "SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = ? ORDER BY USER_ID ASC";
const char kCountAll[] = "SELECT COUNT (*) FROM USER_TO_ROOM_RELATION";
const char kSelectAll[] = "SELECT * FROM USER_TO_ROOM_RELATION ORDER BY USER_ID ASC, ROOM_ID ASC";
const char kFindRelation[] = "SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?";
// t2 finds the user's rooms and t1 everyone in them, the user included. With relations 1/10, 2/10
// and 3/11 (user/room), asking for user 1 yields 1 and 2. DISTINCT keeps someone who shares
// several rooms from appearing once per room.
const char kMutualUsers[] =
    "SELECT DISTINCT t1.USER_ID AS uid FROM USER_TO_ROOM_RELATION AS t1 INNER JOIN USER_TO_ROOM_RELATION AS t2 ON "
    "t1.ROOM_ID = t2.ROOM_ID WHERE t2.USER_ID = ? ORDER BY uid ASC";

const qsizetype kProgressStep = 50000;

// Reads by position: USER_ID, ROOM_ID, PROPERTIES, as SELECT * delivers them.
UserToRoomRelation readRelation(SQLiteStatementWrapper* row)
{
    const qint64 userId = row->nextInt64();
    const qint64 roomId = row->nextInt64();
    return UserToRoomRelation(userId, roomId, UserToRoomRelationProperties::fromByteArray(row->nextByteArray()));
}

}  // namespace

UserToRoomRelationDaoImpl::UserToRoomRelationDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    // The table has to exist before indexes can be put on it.
    m_needs->execSqlQuery(DatabaseSchema::kCreateUserToRoomRelationTable);
    m_needs->createIndexesIfNotExists(QStringLiteral("USER_TO_ROOM_RELATION"),
                                      {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

void UserToRoomRelationDaoImpl::insertOrReplaceUserToRoomRelation(UserToRoomRelation const& relation)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsertRelation));
    insert.bind(relation.userId());
    insert.bind(relation.roomId());
    insert.bind(relation.properties().toByteArray());
    insert.exec();
}

void UserToRoomRelationDaoImpl::deleteUserToRoomRelationByUserIdAndRoomId(long long userId, long long roomId)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteRelation));
    remove.bind(qint64(userId));
    remove.bind(qint64(roomId));
    remove.exec();
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByUserId(long long userId)
{
    return selectRelations(kSelectByUser, userId);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomId(long long roomId)
{
    return selectRelations(kSelectByRoom, roomId);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomIds(FlatSet<long long> const& roomIds)
{
    UserToRoomRelationSet relations;
    // The ids are placed between the two texts, so the first must end with the opening parenthesis
    // and the second begin with the closing one.
    IdSetQuery::forEachRow(
        m_needs, QStringLiteral("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID IN ("), roomIds,
        QStringLiteral(") ORDER BY USER_ID ASC, ROOM_ID ASC"),
        [&](SQLiteStatementWrapper* row) { relations.insert(readRelation(row)); });
    return relations;
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectAllUserToRoomRelations()
{
    // The total serves only the progress log; the rows returned do not depend on it.
    qint64 total = 0;
    {
        SQLiteStatementWrapper count(m_needs->preparedStatement(kCountAll));
        if (count.nextRow())
            total = count.nextInt64();
    }
    qDebug() << "Reading" << total << "user-to-room relations...";
    QElapsedTimer stopwatch;
    stopwatch.start();
    UserToRoomRelationSet relations;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kSelectAll));
    while (select.nextRow()) {
        relations.insert(readRelation(&select));
        const qsizetype size = relations.size();
        // With 120,000 rows this logs at 50,000, at 100,000 and, through the second test, at
        // 120,000. An empty table never enters the loop, so no percentage of zero is formatted.
        if (size % kProgressStep == 0 || size == total)
            qDebug().noquote() << size << "-" << PercentFormatter::format(double(size), double(total));
    }
    qDebug() << "Done. Read" << relations.size() << "user-to-room relations in" << stopwatch.elapsed() << "millis.";
    return relations;
}

UserToRoomRelation UserToRoomRelationDaoImpl::findUserToRoomRelationByUserIdAndRoomId(long long userId,
                                                                                      long long roomId)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindRelation));
    find.bind(qint64(userId));
    find.bind(qint64(roomId));
    // A missing relation comes back as a default-constructed one.
    return find.nextRow() ? readRelation(&find) : UserToRoomRelation();
}

QList<long long> UserToRoomRelationDaoImpl::userIdsByMutualRooms(long long userId)
{
    QList<long long> userIds;
    {
        SQLiteStatementWrapper select(m_needs->preparedStatement(kMutualUsers));
        select.bind(qint64(userId));
        while (select.nextRow())
            userIds.append(select.nextInt64());
    }
    // A user in no room joins with nothing, yet the result must still hold that user, so it is
    // never empty.
    if (userIds.isEmpty())
        userIds.append(userId);
    FlatSet<long long>::sortAndRemoveDuplicates(&userIds);
    return userIds;
}

// Expects a text with exactly one placeholder, for either a user id or a room id, that selects
// whole rows.
UserToRoomRelationSet UserToRoomRelationDaoImpl::selectRelations(const char* sql, qint64 id)
{
    UserToRoomRelationSet relations;
    SQLiteStatementWrapper select(m_needs->preparedStatement(sql));
    select.bind(id);
    while (select.nextRow())
        relations.insert(readRelation(&select));
    return relations;
}

}  // namespace storage_impl
