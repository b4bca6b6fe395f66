#pragma once

#include "EntityIdToLastModifiedMap.h"

#include <QHash>
#include <functional>

namespace storage_cache_impl {

// Per room asked for since the last clear, an id-to-last-modified map read whole from the
// database on first use and patched afterwards. Rooms not held are left alone by the patches:
// their first read sees the database, which holds the change already.
class RoomIdToLastModifiedMaps
{
public:
    using Loader = std::function<EntityIdToLastModifiedMap(qint64 roomId)>;

    explicit RoomIdToLastModifiedMaps(Loader loader);
    ~RoomIdToLastModifiedMaps();
    RoomIdToLastModifiedMaps(const RoomIdToLastModifiedMaps&) = delete;
    RoomIdToLastModifiedMaps& operator=(const RoomIdToLastModifiedMaps&) = delete;

    EntityIdToLastModifiedMap* getOrCreate(qint64 roomId);
    void set(qint64 roomId, qint64 id, qint64 lastModifiedUtcMillis);
    void remove(qint64 roomId, qint64 id);

    void clear();
    qsizetype size() const { return m_roomIdToMap.size(); }

private:
    Loader m_loader;
    QHash<qint64, EntityIdToLastModifiedMap*> m_roomIdToMap;
};

}  // namespace storage_cache_impl
