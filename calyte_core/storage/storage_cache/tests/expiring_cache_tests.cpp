/*
 * Tests the eviction order of ExpiringCache and the access ids its entries are stamped with. An
 * insert, a replacement or a successful value() makes an entry the newest, while misses and
 * contains() change no entry's age; an insert past the capacity drops the oldest. The ids come
 * from one counter for each entry type, shared by the caches of that type, so the second test
 * measures differences, not fixed values.
 */
#include "Attachment.h"
#include "ExpiringCache.h"
#include "TextMessage.h"

#include <gtest/gtest.h>

using storage_cache_impl::ExpiringCache;
using storage_cache_impl::ExpiringCacheEntry;

namespace {

// Only the id and the text vary; the text tells a replacement from the entry it replaced.
TextMessage message(qint64 id, const QString& text)
{
    return TextMessage(id, 1, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                       TextMessageProperties(), 10, 20);
}

Attachment attachment(qint64 id)
{
    return Attachment(id, 1, 1, AttachmentState::Initial, QStringLiteral("f"), 3, QByteArray(), AttachmentProperties(),
                      10, 20);
}

// The access id the next use of an entry of type T gets.
template <typename T>
qint64 nextAccessId()
{
    // Making an entry takes an id itself, so the answer is one higher: a probe that gets 10
    // returns 11. Each call therefore moves the counter on by one.
    ExpiringCacheEntry<T> probe(0, T());
    return probe.accessId() + 1;
}

}  // namespace

TEST(ExpiringCacheTest, TheLeastRecentlyUsedEntryGoesPastTheCapacity)
{
    ExpiringCache<TextMessage> cache(2);
    cache.insert(1, message(1, QStringLiteral("one")));
    cache.insert(2, message(2, QStringLiteral("two")));
    EXPECT_EQ(cache.value(1).text(), QStringLiteral("one"));
    // The read of 1 has left 2 as the oldest, so 2 is the one to go.
    cache.insert(3, message(3, QStringLiteral("three")));
    EXPECT_EQ(cache.size(), 2);
    EXPECT_TRUE(cache.contains(1));
    EXPECT_FALSE(cache.contains(2));
    EXPECT_TRUE(cache.value(2).isNull());
    EXPECT_EQ(cache.value(3).text(), QStringLiteral("three"));

    // Replacing 1 makes it the newest without growing the cache: 3 goes next.
    cache.insert(1, message(1, QStringLiteral("uno")));
    EXPECT_EQ(cache.size(), 2);
    cache.insert(4, message(4, QStringLiteral("four")));
    EXPECT_FALSE(cache.contains(3));
    EXPECT_EQ(cache.value(1).text(), QStringLiteral("uno"));

    // Misses and contains() leave the order alone: 4 is older than 1 and goes.
    EXPECT_TRUE(cache.value(9).isNull());
    EXPECT_TRUE(cache.contains(4));
    cache.insert(5, message(5, QStringLiteral("five")));
    EXPECT_FALSE(cache.contains(4));
    EXPECT_TRUE(cache.contains(1));
    EXPECT_TRUE(cache.contains(5));

    cache.remove(1);
    // Removing an id that is not held changes nothing. With 1 gone only 5 is left, so 6 fits
    // beside it and 7 pushes 5 out.
    cache.remove(7);
    EXPECT_EQ(cache.size(), 1);
    cache.insert(6, message(6, QStringLiteral("six")));
    cache.insert(7, message(7, QStringLiteral("seven")));
    EXPECT_FALSE(cache.contains(5));
    EXPECT_EQ(cache.size(), 2);

    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(cache.value(6).isNull());
}

TEST(ExpiringCacheTest, EachEntryTypeCountsItsOwnAccessesAcrossCachesAndClears)
{
    // Entries made earlier in the same process may have moved the counters, so the start values
    // are taken first.
    const qint64 textMessageStart = nextAccessId<TextMessage>();
    const qint64 attachmentStart = nextAccessId<Attachment>();

    ExpiringCache<Attachment> attachments(1024);
    ExpiringCache<Attachment> otherAttachments(2);
    for (qint64 id = 1; id <= 3; ++id)
        attachments.insert(id, attachment(id));
    EXPECT_EQ(attachments.value(2).attachmentId(), 2);
    EXPECT_TRUE(attachments.value(8).isNull());
    EXPECT_TRUE(attachments.contains(1));
    attachments.remove(3);
    otherAttachments.insert(1, attachment(1));
    attachments.clear();

    // Three inserts, one hit and the other cache's insert; the clear resets nothing.
    EXPECT_EQ(nextAccessId<Attachment>(), attachmentStart + 1 + 5);
    // No text message entry was made in between, so only the first probe's successor has been used
    // up, by this probe itself.
    EXPECT_EQ(nextAccessId<TextMessage>(), textMessageStart + 1);
}
