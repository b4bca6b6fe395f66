/*
 * Owns one heap-allocated map per room and fills it through the loader on first request. Patches
 * to rooms not held do nothing, so a write never triggers a load.
 */
#include "RoomIdToLastModifiedMaps.h"

namespace storage_cache_impl {

RoomIdToLastModifiedMaps::RoomIdToLastModifiedMaps(Loader loader)
    : m_loader(std::move(loader))
{
}

RoomIdToLastModifiedMaps::~RoomIdToLastModifiedMaps()
{
    clear();
}

EntityIdToLastModifiedMap* RoomIdToLastModifiedMaps::getOrCreate(qint64 roomId)
{
    // Since the hash stores pointers, a returned map stays put while other rooms are added;
    // clear() and the destructor end its life.
    EntityIdToLastModifiedMap* map = m_roomIdToMap.value(roomId, nullptr);
    if (map == nullptr) {
        // Read before registering: a failed read leaves the room not held.
        map = new EntityIdToLastModifiedMap(m_loader(roomId));
        m_roomIdToMap.insert(roomId, map);
    }
    return map;
}

void RoomIdToLastModifiedMaps::set(qint64 roomId, qint64 id, qint64 lastModifiedUtcMillis)
{
    if (EntityIdToLastModifiedMap* map = m_roomIdToMap.value(roomId, nullptr))
        map->insert(id, lastModifiedUtcMillis);
}

void RoomIdToLastModifiedMaps::remove(qint64 roomId, qint64 id)
{
    // An emptied map stays registered, so a room without entities is not loaded again.
    if (EntityIdToLastModifiedMap* map = m_roomIdToMap.value(roomId, nullptr))
        map->remove(id);
}

void RoomIdToLastModifiedMaps::clear()
{
    qDeleteAll(m_roomIdToMap);
    m_roomIdToMap.clear();
}

}  // namespace storage_cache_impl
