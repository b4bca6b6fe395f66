#pragma once

#include "StorageCache.h"
#include "StorageTestSupport.h"
#include "TextMessageCache.h"

#include <memory>

namespace storage_cache_test {

// The text of a text-message cache that holds nothing.
inline const QString kEmptyTextMessageCache = QStringLiteral(
    "TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
    "m_unreadTextMessagesSummaryCache.size()=0, m_textMessageSummaryChecksumCache.size()=0, "
    "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=0, m_issueChartCache.size()=0]");

// A storage over a fresh file wrapped in the storage cache, which owns it from then on; m_storage
// stays the fixture's view of the wrapped storage, for reads and writes past the caches.
class StorageCacheTest : public storage_test::StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        wrap();
    }

    void TearDown() override { unwrap(); }

    // A new cache over m_storage; it loads the saved snapshot.
    void wrap() { m_cache.reset(StorageCache::createImpl(m_storage.get(), nullptr)); }
    // Destroys the cache, which saves the snapshot and destroys the storage.
    void unwrap()
    {
        if (!m_cache)
            return;
        m_cache.reset();
        (void)m_storage.release();
    }
    // Shutdown and start of the whole stack over the same file.
    void restart()
    {
        unwrap();
        open();
        wrap();
    }

    storage_cache_impl::TextMessageCache* messages() const
    {
        return static_cast<storage_cache_impl::TextMessageCache*>(m_cache->textMessageDao());
    }

    std::unique_ptr<StorageCache> m_cache;
};

}  // namespace storage_cache_test
