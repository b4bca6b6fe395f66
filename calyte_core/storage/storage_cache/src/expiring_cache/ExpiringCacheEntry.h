#pragma once

#include <QtGlobal>

namespace storage_cache_impl {

// One cached value with the access id of its last use.
template <typename T>
class ExpiringCacheEntry
{
public:
    ExpiringCacheEntry(qint64 key, const T& value)
        : m_key(key)
        , m_value(value)
    {
        renewAccessId();
    }

    qint64 key() const { return m_key; }
    const T& value() const { return m_value; }
    qint64 accessId() const { return m_accessId; }

    // Takes the next id of the counter of this entry type; every cache of T shares it and it
    // never goes back, so ids stay distinct across caches and clears.
    void renewAccessId()
    {
        static qint64 nextAccessIdCounter = 0;
        m_accessId = nextAccessIdCounter++;
    }

private:
    qint64 m_key;
    T m_value;
    qint64 m_accessId = 0;
};

}  // namespace storage_cache_impl
