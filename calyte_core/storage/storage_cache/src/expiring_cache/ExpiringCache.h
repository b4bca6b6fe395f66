#pragma once

#include "ExpiringCacheEntry.h"

#include <QHash>
#include <QMap>
#include <QtGlobal>

namespace storage_cache_impl {

// Values by id, at most `capacity` of them: past it the least recently used one goes. An insert
// and a hit of value() count as uses. Nothing expires by time. Main thread only.
template <typename T>
class ExpiringCache
{
public:
    explicit ExpiringCache(qint64 capacity)
        : m_capacity(capacity)
    {
    }
    ~ExpiringCache() { clear(); }
    ExpiringCache(const ExpiringCache&) = delete;
    ExpiringCache& operator=(const ExpiringCache&) = delete;

    // A default-constructed T (the null entity) on a miss.
    T value(qint64 id)
    {
        Entry* entry = m_idToEntry.value(id, nullptr);
        if (entry == nullptr)
            return T();
        m_accessIdToEntry.remove(entry->accessId());
        entry->renewAccessId();
        m_accessIdToEntry.insert(entry->accessId(), entry);
        return entry->value();
    }

    void insert(qint64 id, const T& value)
    {
        remove(id);
        Entry* entry = new Entry(id, value);
        m_idToEntry.insert(id, entry);
        m_accessIdToEntry.insert(entry->accessId(), entry);
        while (m_idToEntry.size() > m_capacity && !m_accessIdToEntry.isEmpty())
            remove(m_accessIdToEntry.first()->key());
    }

    void remove(qint64 id)
    {
        Entry* entry = m_idToEntry.take(id);
        if (entry == nullptr)
            return;
        m_accessIdToEntry.remove(entry->accessId());
        delete entry;
    }

    void clear()
    {
        qDeleteAll(m_idToEntry);
        m_idToEntry.clear();
        m_accessIdToEntry.clear();
    }

    qint64 size() const { return m_idToEntry.size(); }
    // Does not count as a use.
    bool contains(qint64 id) const { return m_idToEntry.contains(id); }

private:
    using Entry = ExpiringCacheEntry<T>;

    QHash<qint64, Entry*> m_idToEntry;
    // Ascending access ids: the first entry is the least recently used.
    QMap<qint64, Entry*> m_accessIdToEntry;
    qint64 m_capacity;
};

}  // namespace storage_cache_impl
