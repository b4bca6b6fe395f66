/*
 * Serves room reads from one set that is loaded whole on first use, and sends writes to the DAO
 * before changing that set.
 */
#include "RoomCache.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

namespace storage_cache_impl {

RoomCache::RoomCache(RoomDao* dao)
    : m_dao(dao)
{
}

RoomCache::~RoomCache() = default;

long long RoomCache::nextRoomId()
{
    return m_dao->nextRoomId();
}

void RoomCache::insertOrReplaceRoom(const Room& room)
{
    // If the DAO throws, the set stays as it was. If the set is not loaded yet, the next line
    // loads it after the row was written.
    m_dao->insertOrReplaceRoom(room);
    roomSet()->insert(room);
}

Room RoomCache::findRoomByRoomId(long long roomId)
{
    return roomSet()->findByRoomId(roomId);
}

RoomSet RoomCache::selectAllRooms()
{
    return *roomSet();
}

void RoomCache::deleteRoomByRoomId(long long roomId)
{
    m_dao->deleteRoomByRoomId(roomId);
    roomSet()->removeByRoomId(roomId);
}

void RoomCache::clear()
{
    m_roomSetPtr.reset();
}

QString RoomCache::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    // Tests the pointer instead of calling roomSet(), so printing does not read the database.
    if (m_roomSetPtr)
        helper.append(QStringLiteral("m_roomSetPtr->size()"), QString::number(m_roomSetPtr->size()));
    return helper.toString();
}

RoomSet* RoomCache::roomSet()
{
    if (!m_roomSetPtr)
        m_roomSetPtr = std::make_unique<RoomSet>(m_dao->selectAllRooms());
    return m_roomSetPtr.get();
}

}  // namespace storage_cache_impl
