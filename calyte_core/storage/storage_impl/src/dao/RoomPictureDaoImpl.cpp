#include "RoomPictureDaoImpl.h"

#include "DaoImplNeeds.h"
#include "IdSetQuery.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

const char kInsertPicture[] =
    "INSERT OR REPLACE INTO ROOM_PICTURE (ROOM_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)";
const char kDeletePicture[] = "DELETE FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kFindPicture[] = "SELECT * FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kLastModified[] = "SELECT LAST_MODIFIED_UTC_MILLIS FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kCount[] = "SELECT COUNT (*) FROM ROOM_PICTURE";

}  // namespace

RoomPictureDaoImpl::RoomPictureDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(
        "CREATE TABLE IF NOT EXISTS ROOM_PICTURE (ROOM_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, PROPERTIES BLOB, "
        "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (ROOM_ID) "
        "REFERENCES ROOM (ROOM_ID))");
}

void RoomPictureDaoImpl::insertOrReplaceRoomPicture(RoomPicture const& roomPicture)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsertPicture));
    insert.bind(roomPicture.roomId());
    insert.bind(roomPicture.imageData());
    insert.bind(roomPicture.properties().toByteArray());
    insert.bind(roomPicture.createdUtcMillis());
    insert.bind(roomPicture.lastModifiedUtcMillis());
    insert.exec();
}

void RoomPictureDaoImpl::deleteRoomPictureByRoomId(long long roomId)
{
    SQLiteStatementWrapper remove(m_needs->preparedStatement(kDeletePicture));
    remove.bind(qint64(roomId));
    remove.exec();
}

RoomPicture RoomPictureDaoImpl::findRoomPictureByRoomId(long long roomId)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindPicture));
    find.bind(qint64(roomId));
    if (!find.nextRow())
        return RoomPicture();
    const qint64 id = find.nextInt64();
    const QByteArray imageData = find.nextByteArray();
    const RoomPictureProperties properties = RoomPictureProperties::fromByteArray(find.nextByteArray());
    const qint64 createdUtcMillis = find.nextInt64();
    return RoomPicture(id, imageData, properties, createdUtcMillis, find.nextInt64());
}

QByteArray RoomPictureDaoImpl::roomPicturesChecksumByRoomIds(FlatSet<long long> const& roomIds)
{
    return IdSetQuery::idAndTimeChecksum(
        m_needs, QStringLiteral("SELECT ROOM_ID, LAST_MODIFIED_UTC_MILLIS FROM ROOM_PICTURE WHERE ROOM_ID IN ("), roomIds,
        QStringLiteral(") ORDER BY ROOM_ID ASC"));
}

long long RoomPictureDaoImpl::roomPictureLastModifiedUtcMillisByRoomId(long long roomId)
{
    SQLiteStatementWrapper select(m_needs->preparedStatement(kLastModified));
    select.bind(qint64(roomId));
    return select.nextRow() ? select.nextInt64() : -1;
}

long long RoomPictureDaoImpl::roomPictureCount()
{
    SQLiteStatementWrapper count(m_needs->preparedStatement(kCount));
    return count.nextRow() ? count.nextInt64() : 0;
}

}  // namespace storage_impl
