/*
 * Keeps snapshots of user sessions in a table, so that they can be listed, added, and deleted
 * singly or all together. The binary session id is turned into hexadecimal on the way in and
 * decoded on the way out. There is no update: a changed snapshot has to be deleted and inserted
 * again.
 */
#include "UserSessionSnapshotDaoImpl.h"

#include "ByteArrayUtil.h"
#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "SQLiteStatementWrapper.h"

#include <QDebug>

namespace storage_impl {

namespace {

const char kSelectAll[] = "SELECT * FROM USER_SESSION_SNAPSHOT";
const char kInsert[] =
    "INSERT INTO USER_SESSION_SNAPSHOT (USER_SESSION_ID, USER_ID, PROPERTIES, LAST_ACCESSED_BY_CLIENT_UTC_MILLIS) "
    "VALUES (?, ?, ?, ?)";
const char kDeleteById[] = "DELETE FROM USER_SESSION_SNAPSHOT WHERE USER_SESSION_ID = ?";
const char kDeleteAll[] = "DELETE FROM USER_SESSION_SNAPSHOT";

}  // namespace

UserSessionSnapshotDaoImpl::UserSessionSnapshotDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(DatabaseSchema::kCreateUserSessionSnapshotTable);
}

QList<UserSessionSnapshot> UserSessionSnapshotDaoImpl::allUserSessionSnapshots() const
{
    QList<UserSessionSnapshot> snapshots;
    SQLiteStatementWrapper select(m_needs->preparedStatement(kSelectAll));
    while (select.nextRow()) {
        const QString userSessionIdHex = select.nextString();
        QByteArray userSessionId;
        // Only the length of the text is logged, which keeps the session id itself out of the log.
        if (!ByteArrayUtil::fromHex(userSessionIdHex.toUtf8(), &userSessionId))
            qCritical() << "Cannot parse userSessionIdHex:" << userSessionIdHex.size();
        const qint64 userId = select.nextInt64();
        const UserSessionSnapshotProperties properties =
            UserSessionSnapshotProperties::fromByteArray(select.nextByteArray());
        // The last column is read inside the call, which works because the three before it are
        // already in locals; a second read among these arguments would have no guaranteed order.
        snapshots.append(UserSessionSnapshot(userSessionId, userId, properties, select.nextInt64()));
    }
    return snapshots;
}

void UserSessionSnapshotDaoImpl::insertUserSessionSnapshot(UserSessionSnapshot const& snapshot)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsert));
    insert.bind(snapshot.userSessionId().toHex());
    insert.bind(snapshot.userId());
    insert.bind(snapshot.properties().toByteArray());
    insert.bind(snapshot.lastAccessedByClientUtcMillis());
    insert.exec();
}

void UserSessionSnapshotDaoImpl::deleteUserSessionSnapshotByUserSessionId(QByteArray const& userSessionId)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteById));
    // Must encode the id just as the insert does, or no row matches: the bytes 0x0a 0xff become
    // "0aff" in both places.
    remove.bind(userSessionId.toHex());
    remove.exec();
}

void UserSessionSnapshotDaoImpl::deleteAllUserSessionSnapshots()
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeleteAll));
    remove.exec();
}

}  // namespace storage_impl
