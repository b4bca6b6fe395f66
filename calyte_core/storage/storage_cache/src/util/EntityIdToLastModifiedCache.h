#pragma once

#include "RoomIdToLastModifiedMaps.h"

namespace storage_cache_impl {

// Per room asked for since the last clear, the room's ids of one entity kind with their
// last-modified times, patched by every write. A range is cut from the whole room: the DAO's
// ranged statement is never used. Traits names the entity (Entity, idOf) and its DAO (Dao,
// loadMap); the DAO is not owned.
template <typename Traits>
class EntityIdToLastModifiedCache
{
public:
    using Entity = typename Traits::Entity;

    explicit EntityIdToLastModifiedCache(typename Traits::Dao* dao)
        : m_maps([dao](qint64 roomId) { return Traits::loadMap(dao, roomId); })
    {
    }

    EntityIdToLastModifiedMap map(qint64 roomId) { return *getOrCreateMap(roomId); }
    // Both ends included; nothing when from lies above to.
    EntityIdToLastModifiedMap map(qint64 roomId, const EntityIdRange& range)
    {
        return getOrCreateMap(roomId)->submap(range);
    }
    EntityIdToLastModifiedMap* getOrCreateMap(qint64 roomId) { return m_maps.getOrCreate(roomId); }

    void onInserted(const Entity& entity)
    {
        m_maps.set(entity.roomId(), Traits::idOf(entity), entity.lastModifiedUtcMillis());
    }
    // The old room loses the id first: an update may move the entity to another room.
    void onUpdated(const Entity& newEntity, const Entity& oldEntity)
    {
        onDeleted(oldEntity);
        onInserted(newEntity);
    }
    void onDeleted(const Entity& entity) { m_maps.remove(entity.roomId(), Traits::idOf(entity)); }

    void clear() { m_maps.clear(); }
    qsizetype size() const { return m_maps.size(); }

private:
    RoomIdToLastModifiedMaps m_maps;
};

}  // namespace storage_cache_impl
