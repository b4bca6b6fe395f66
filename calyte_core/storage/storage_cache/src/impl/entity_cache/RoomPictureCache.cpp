/*
 * Passes each room picture call straight to the DAO and returns its answer, so reads see the DAO's
 * current state and nothing needs to be dropped after a write.
 */
#include "RoomPictureCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

RoomPictureCache::RoomPictureCache(RoomPictureDao* dao)
    : m_dao(dao)
{
}

void RoomPictureCache::insertOrReplaceRoomPicture(const RoomPicture& roomPicture)
{
    m_dao->insertOrReplaceRoomPicture(roomPicture);
}

void RoomPictureCache::deleteRoomPictureByRoomId(long long roomId)
{
    m_dao->deleteRoomPictureByRoomId(roomId);
}

RoomPicture RoomPictureCache::findRoomPictureByRoomId(long long roomId)
{
    return m_dao->findRoomPictureByRoomId(roomId);
}

QByteArray RoomPictureCache::roomPicturesChecksumByRoomIds(const FlatSet<long long>& roomIds)
{
    // The checksum is asked for anew on each call, so it cannot lag behind a picture written
    // earlier.
    return m_dao->roomPicturesChecksumByRoomIds(roomIds);
}

long long RoomPictureCache::roomPictureLastModifiedUtcMillisByRoomId(long long roomId)
{
    return m_dao->roomPictureLastModifiedUtcMillisByRoomId(roomId);
}

long long RoomPictureCache::roomPictureCount()
{
    return m_dao->roomPictureCount();
}

QString RoomPictureCache::toString() const
{
    // The count is a fixed 0, as no pictures are held.
    return StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)) + QStringLiteral("[0]");
}

}  // namespace storage_cache_impl
