/*
 * Tests the id ranges, the page split and the checksums of EntityIdToLastModifiedMap, plus the
 * numbers behind EntityType. paginate() cuts the sorted map into pages, each with its first id,
 * last id and a SHA-1 over its entries, and calculateChecksum() condenses the list of pages into
 * one digest. entryBytes() and pageChecksum() build expected page digests on their own, so the
 * byte layout is checked against a second implementation. A single changed time has to show up in
 * one page and in the summary.
 */
#include "EntityIdToLastModifiedMap.h"
#include "EntityType.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using test_support::hex;

namespace {

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// The 16 bytes of one entry, laid out byte by byte: id, then time, each 8 bytes little-endian.
QByteArray entryBytes(qint64 id, qint64 time)
{
    QByteArray bytes;
    for (const qint64 number : {id, time}) {
        // The unsigned copy lets the shifts work on plain bits, so -1 gives eight FF bytes. Taking
        // the bytes by shifting also makes the result independent of the machine's byte order.
        const quint64 bits = static_cast<quint64>(number);
        for (int i = 0; i < 8; ++i)
            bytes.append(char((bits >> (8 * i)) & 0xFF));
    }
    return bytes;
}

QByteArray pageChecksum(const EntityIdToLastModifiedMap& map, qint64 firstId, qint64 lastId)
{
    QByteArray bytes;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Both ends belong to the page. The map iterates in ascending id order, and the digest
        // relies on that order.
        if (it.key() >= firstId && it.key() <= lastId)
            bytes += entryBytes(it.key(), it.value());
    }
    return sha1(bytes);
}

EntityIdToLastModifiedMap mapOf(const QList<std::pair<long long, long long>>& entries)
{
    EntityIdToLastModifiedMap map;
    for (const auto& [id, time] : entries)
        map.insert(id, time);
    return map;
}

QList<std::pair<long long, long long>> boundsOf(const EntityPageList& pages)
{
    QList<std::pair<long long, long long>> bounds;
    for (const EntityPage& page : pages)
        bounds.append({page.firstId(), page.lastId()});
    return bounds;
}

}  // namespace

TEST(EntityIdRangeTest, MembershipAndText)
{
    struct Case
    {
        EntityIdRange range;
        QList<long long> inside;
        QList<long long> outside;
        const char* text;
    };
    // A reversed range such as 9..2 contains nothing, not even its ends. A default range behaves
    // like 0..0 for membership, so id 0 counts as inside it, but differs in isNull() and in its
    // text.
    const QList<Case> cases{
        {EntityIdRange(5, 120), {5, 6, 119, 120}, {4, 121, 0, -5}, "EntityIdRange[5..120]"},
        {EntityIdRange(-3, -3), {-3}, {-4, -2}, "EntityIdRange[-3..-3]"},
        {EntityIdRange(9, 2), {}, {2, 5, 9}, "EntityIdRange[9..2]"},
        {EntityIdRange(), {0}, {-1, 1}, "EntityIdRange[Null]"},
        {EntityIdRange(0, 0), {0}, {-1, 1}, "EntityIdRange[0..0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const long long id : c.inside)
            EXPECT_TRUE(c.range.isInRange(id)) << id;
        for (const long long id : c.outside)
            EXPECT_FALSE(c.range.isInRange(id)) << id;
        EXPECT_EQ(c.range.toString(), QLatin1String(c.text));
    }
    EXPECT_TRUE(EntityIdRange().isNull());
    EXPECT_FALSE(EntityIdRange(0, 0).isNull());
}

TEST(EntityIdToLastModifiedMapTest, IdsSubmapsAndText)
{
    const EntityIdToLastModifiedMap map = mapOf({{0, 50}, {3, 30}, {10, 1000}, {11, 1100}, {20, 2000}});
    EXPECT_EQ(map.entityIds(), (FlatSet<long long>{0, 3, 10, 11, 20}));
    EXPECT_EQ(map.toString(), QStringLiteral("EntityIdToLastModifiedMap[0:50, 3:30, 10:1000, 11:1100, 20:2000]"));
    EXPECT_EQ(EntityIdToLastModifiedMap().toString(), QStringLiteral("EntityIdToLastModifiedMap[]"));
    EXPECT_TRUE(EntityIdToLastModifiedMap().entityIds().isEmpty());

    struct Case
    {
        EntityIdRange range;
        QList<long long> expectedIds;
    };
    // The bounds need not be ids of the map: 4..19 finds 10 and 11. A reversed range gives an
    // empty map even when both ends exist, as with 20..0. A null range is taken as 0..0 and picks
    // up the entry with id 0.
    for (const Case& c : QList<Case>{{EntityIdRange(10, 11), {10, 11}},
                                     {EntityIdRange(4, 19), {10, 11}},
                                     {EntityIdRange(-100, 100), {0, 3, 10, 11, 20}},
                                     {EntityIdRange(20, 20), {20}},
                                     {EntityIdRange(21, 99), {}},
                                     {EntityIdRange(12, 19), {}},
                                     {EntityIdRange(11, 10), {}},
                                     {EntityIdRange(20, 0), {}},
                                     {EntityIdRange(), {0}}}) {
        SCOPED_TRACE(c.range.toString().toStdString());
        const EntityIdToLastModifiedMap sub = map.submap(c.range);
        EXPECT_EQ(sub.keys(), c.expectedIds);
        for (auto it = sub.cbegin(); it != sub.cend(); ++it)
            EXPECT_EQ(it.value(), map.value(it.key()));
    }
    // Without an entry for id 0 the null range finds nothing, so it does not mean the whole map.
    EXPECT_TRUE(mapOf({{1, 1}}).submap(EntityIdRange()).isEmpty());
}

TEST(EntityIdToLastModifiedMapTest, PaginationCutsPagesOfTheGivenSize)
{
    const EntityIdToLastModifiedMap map = mapOf({{1, 10}, {4, 40}, {5, 50}, {9, 90}, {12, 120}});
    using Bounds = QList<std::pair<long long, long long>>;
    const Bounds onePerEntry{{1, 1}, {4, 4}, {5, 5}, {9, 9}, {12, 12}};
    struct Case
    {
        long long pageSize;
        Bounds expected;
    };
    // The size counts entries, not the distance between ids: with 2 the five ids become 1..4, 5..9
    // and a last page holding only 12. Sizes of zero and below act like 1, and the largest long
    // long checks that a size far beyond the entry count still gives one page.
    for (const Case& c : QList<Case>{{-7, onePerEntry},
                                     {0, onePerEntry},
                                     {1, onePerEntry},
                                     {2, {{1, 4}, {5, 9}, {12, 12}}},
                                     {3, {{1, 5}, {9, 12}}},
                                     {5, {{1, 12}}},
                                     {6, {{1, 12}}},
                                     {std::numeric_limits<long long>::max(), {{1, 12}}}}) {
        SCOPED_TRACE(c.pageSize);
        const EntityPageList pages = map.paginate(c.pageSize);
        EXPECT_EQ(boundsOf(pages), c.expected);
        for (const EntityPage& page : pages)
            EXPECT_EQ(page.checksum(), pageChecksum(map, page.firstId(), page.lastId()));
    }
    EXPECT_TRUE(EntityIdToLastModifiedMap().paginate(10).isEmpty());
    EXPECT_TRUE(EntityIdToLastModifiedMap().paginate(0).isEmpty());
}

TEST(EntityIdToLastModifiedMapTest, ChecksumsAreLittleEndianSha1)
{
    // Digests computed once with sha1sum over the bytes written out here.
    const EntityIdToLastModifiedMap map = mapOf({{10, 1000}, {11, 1000}, {12, 2000}});
    const EntityPageList pages = map.paginate(2);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0), EntityPage(10, 11, hex("36bb725974db01aa6523de17511e76db10715eec")));
    EXPECT_EQ(pages.at(1), EntityPage(12, 12, hex("839429d1d4bd3eb8d3f17e375acdeef47b2f4462")));
    // The same bytes in readable form: id 10, time 1000, id 11, time 1000. The literal digests
    // above do not depend on the sha1() helper.
    EXPECT_EQ(pages.at(0).checksum(),
              sha1(hex("0a00000000000000 e803000000000000 0b00000000000000 e803000000000000")));
    EXPECT_EQ(pages.at(1).checksum(), sha1(hex("0c00000000000000 d007000000000000")));
    EXPECT_EQ(pages.calculateChecksum(), hex("c15a620ef388bb77a663cd3196f12677ca654213"));
    // The summary hashes the raw 20-byte digests one after another, without the page bounds.
    EXPECT_EQ(pages.calculateChecksum(), sha1(pages.at(0).checksum() + pages.at(1).checksum()));
    EXPECT_EQ(pages.toString(), QStringLiteral("EntityPageList[{10-11:36bb725974db01aa6523de17511e76db10715eec}, "
                                               "{12-12:839429d1d4bd3eb8d3f17e375acdeef47b2f4462}]"));

    // Negative numbers go in as their two's complement bytes.
    EXPECT_EQ(mapOf({{-1, -2}}).paginate(1).at(0).checksum(), hex("13a028efaada1d34a24bd437ff56e95984f13294"));

    // This is the SHA-1 of no input at all, so an empty list still has a 20-byte checksum.
    EXPECT_EQ(EntityPageList().calculateChecksum(), hex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(EntityPageList().toString(), QStringLiteral("EntityPageList[]"));
}

TEST(EntityIdToLastModifiedMapTest, OneChangedTimeChangesOnePageAndTheSummary)
{
    EntityIdToLastModifiedMap map;
    for (long long id = 1; id <= 77; ++id)
        map.insert(id * 3, 1'700'000'000'000LL + id);
    const EntityPageList before = map.paginate(10);
    // 77 entries at 10 per page make seven full pages and one of 7.
    ASSERT_EQ(before.size(), 8);

    // These ids sit at page edges: 3 opens the first page, 90 is the thirtieth entry and closes
    // the third, and 231 is the last entry of the short last page.
    for (const long long changedId : {3LL, 90LL, 231LL}) {
        SCOPED_TRACE(changedId);
        EntityIdToLastModifiedMap changed = map;
        changed[changedId] += 1;
        const EntityPageList after = changed.paginate(10);
        // A new time must not move the page bounds, and the loop below uses one index for both
        // lists.
        ASSERT_EQ(boundsOf(after), boundsOf(before));
        int differing = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            const bool holdsChange = after.at(i).firstId() <= changedId && changedId <= after.at(i).lastId();
            EXPECT_EQ(after.at(i).checksum() != before.at(i).checksum(), holdsChange) << i;
            differing += holdsChange;
        }
        EXPECT_EQ(differing, 1);
        EXPECT_NE(after.calculateChecksum(), before.calculateChecksum());
    }
    // The summary depends on the order of the pages, not only on their digests.
    EntityPageList reversed(before.crbegin(), before.crend());
    EXPECT_NE(reversed.calculateChecksum(), before.calculateChecksum());
}

TEST(EntityTypeTest, StoredNumbers)
{
    // The numbers are spelled out because they do not run on without a gap: Attachment is 5
    // although it follows 3 here. Inserting or reordering types must leave these values as they
    // are.
    const QList<std::pair<EntityType, int>> cases{{EntityType::User, 1},
                                                  {EntityType::Room, 2},
                                                  {EntityType::TextMessage, 3},
                                                  {EntityType::Attachment, 5},
                                                  {EntityType::LocalDataItem, 6}};
    for (const auto& [type, number] : cases)
        EXPECT_EQ(static_cast<int>(type.value()), number);
    EXPECT_NE(EntityType(EntityType::Room), EntityType(EntityType::User));
}
