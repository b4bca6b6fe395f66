#include "RoomPictureDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"

namespace storage_impl {

namespace {

const char kInsertPicture[] =
    "INSERT OR REPLACE INTO ROOM_PICTURE (ROOM_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)";
const char kDeletePicture[] = "DELETE FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kFindPicture[] = "SELECT * FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kLastModified[] = "SELECT LAST_MODIFIED_UTC_MILLIS FROM ROOM_PICTURE WHERE ROOM_ID = ?";
const char kCount[] = "SELECT COUNT (*) FROM ROOM_PICTURE";
const char kChecksumBeforeIds[] = "SELECT ROOM_ID, LAST_MODIFIED_UTC_MILLIS FROM ROOM_PICTURE WHERE ROOM_ID IN (";
const char kChecksumAfterIds[] = ") ORDER BY ROOM_ID ASC";

const PictureTableTexts kTexts{kInsertPicture, kDeletePicture, kFindPicture, kLastModified, kCount, kChecksumBeforeIds,
                               kChecksumAfterIds};

}  // namespace

RoomPictureDaoImpl::RoomPictureDaoImpl(DaoImplNeeds* needs)
    : m_table(needs, kTexts)
{
    needs->execSqlQuery(DatabaseSchema::kCreateRoomPictureTable);
}

void RoomPictureDaoImpl::insertOrReplaceRoomPicture(RoomPicture const& roomPicture)
{
    m_table.insertOrReplace(roomPicture, roomPicture.roomId());
}

void RoomPictureDaoImpl::deleteRoomPictureByRoomId(long long roomId)
{
    m_table.deleteByOwnerId(roomId);
}

RoomPicture RoomPictureDaoImpl::findRoomPictureByRoomId(long long roomId)
{
    return m_table.findByOwnerId(roomId);
}

QByteArray RoomPictureDaoImpl::roomPicturesChecksumByRoomIds(FlatSet<long long> const& roomIds)
{
    return m_table.checksum(roomIds);
}

long long RoomPictureDaoImpl::roomPictureLastModifiedUtcMillisByRoomId(long long roomId)
{
    return m_table.lastModifiedByOwnerId(roomId);
}

long long RoomPictureDaoImpl::roomPictureCount()
{
    return m_table.count();
}

}  // namespace storage_impl
