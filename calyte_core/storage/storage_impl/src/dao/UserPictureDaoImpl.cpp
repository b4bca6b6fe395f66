#include "UserPictureDaoImpl.h"

#include "DaoImplNeeds.h"
#include "IdSetQuery.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

const char kInsertPicture[] =
    "INSERT OR REPLACE INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)";
const char kDeletePicture[] = "DELETE FROM USER_PICTURE WHERE USER_ID = ?";
const char kFindPicture[] = "SELECT * FROM USER_PICTURE WHERE USER_ID = ?";
const char kLastModified[] = "SELECT LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?";
const char kCount[] = "SELECT COUNT (*) FROM USER_PICTURE";

}  // namespace

UserPictureDaoImpl::UserPictureDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(
        "CREATE TABLE IF NOT EXISTS USER_PICTURE (USER_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, PROPERTIES BLOB, "
        "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) "
        "REFERENCES USER (USER_ID))");
}

void UserPictureDaoImpl::insertOrReplaceUserPicture(UserPicture const& userPicture)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsertPicture));
    insert.bind(userPicture.userId());
    insert.bind(userPicture.imageData());
    insert.bind(userPicture.properties().toByteArray());
    insert.bind(userPicture.createdUtcMillis());
    insert.bind(userPicture.lastModifiedUtcMillis());
    insert.exec();
}

void UserPictureDaoImpl::deleteUserPictureByUserId(long long userId)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeletePicture));
    remove.bind(qint64(userId));
    remove.exec();
}

UserPicture UserPictureDaoImpl::findUserPictureByUserId(long long userId)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindPicture));
    find.bind(qint64(userId));
    if (!find.nextRow())
        return UserPicture();
    const qint64 id = find.nextInt64();
    const QByteArray imageData = find.nextByteArray();
    const UserPictureProperties properties = UserPictureProperties::fromByteArray(find.nextByteArray());
    const qint64 createdUtcMillis = find.nextInt64();
    return UserPicture(id, imageData, properties, createdUtcMillis, find.nextInt64());
}

QByteArray UserPictureDaoImpl::usersPicturesChecksumByUsersIds(FlatSet<long long> const& userIds)
{
    return IdSetQuery::idAndTimeChecksum(
        m_needs, QStringLiteral("SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID IN ("), userIds,
        QStringLiteral(") ORDER BY USER_ID ASC"));
}

long long UserPictureDaoImpl::userPictureLastModifiedUtcMillisByUserId(long long userId)
{
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLastModified));
    select.bind(qint64(userId));
    return select.nextRow() ? select.nextInt64() : -1;
}

long long UserPictureDaoImpl::userPictureCount()
{
    SQLiteStatementWrapper count(m_needs->preparedStatement(kCount));
    return count.nextRow() ? count.nextInt64() : 0;
}

}  // namespace storage_impl
