/*
 * Tests the byte forms of maps, relations, pages and charts: what is written, what is read back,
 * and how bad input is refused. Two layouts occur: packed entries of fixed size, and argument
 * lists whose elements carry a type byte. Input is built with ArgList or by joining and cutting
 * encoded entries. In the refusal tests the target already holds a value, which shows that it was
 * left alone, and the captured log shows the reason and order of the refusals.
 */
#include "LogCapture.h"
#include "SerializerTestRecords.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using namespace serializer_test;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

using Presence = QMap<qint64, PresenceStatus>;
using IdToBytes = QMap<qint64, QByteArray>;
using IdToId = QMap<qint64, qint64>;

// The line a reader logs when the list parses but its elements have the wrong number or types; the
// text is that of the whole list.
QString wrongArgs(const ArgList& args)
{
    return QStringLiteral("Wrong args: \"") + args.toString() + QLatin1Char('"');
}

ArgList parsed(const QByteArray& bytes)
{
    ArgList args;
    EXPECT_TRUE(ArgList::fromByteArray(bytes, &args));
    return args;
}

// A presence entry: the user id and a raw status byte.
QByteArray presenceEntry(qint64 userId, quint8 status)
{
    // Only the 8 id bytes are taken from the real encoder. The status is added as a raw byte, so
    // values outside the enum, such as 0x80, can be written too.
    return NetworkMessageUtil::toByteArray(Presence{{userId, PresenceStatus::Undefined}}).left(8)
           + QByteArray(1, char(status));
}

// One 16-byte entry, id then time, so entries can be joined with + in an order, or with repeats,
// that a QMap would not produce.
QByteArray idToIdEntry(qint64 id, qint64 time)
{
    return NetworkMessageUtil::toByteArray(IdToId{{id, time}});
}

}  // namespace

// Re-encoding what was read and comparing the bytes checks each form without needing equality for
// its type. A good read must not log.
TEST(NetworkMessageUtilTest, EveryFormReadsBack)
{
    for (const Codec& codec : collectionCodecs()) {
        SCOPED_TRACE(codec.name.toStdString());
        LogCapture log;
        QByteArray reencoded;
        EXPECT_TRUE(codec.read(codec.sample, &reencoded));
        EXPECT_EQ(toHex(reencoded), toHex(codec.sample));
        EXPECT_EQ(log.count(), 0);
    }
    const UsersToRoomsChart chart = sampleChart();
    UsersToRoomsChart read;
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(NetworkMessageUtil::toByteArray(chart), &read));
    EXPECT_EQ(read, chart);
    EXPECT_EQ(read.checksum(), chart.checksum());
    EXPECT_TRUE(read.userToRoomRelations().list().at(1).properties().isPinned());
}

TEST(NetworkMessageUtilTest, ExactBytes)
{
    // Presence takes 9 bytes per entry, the id low byte first and then the status, with no type
    // byte or count.
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(Presence{{5, PresenceStatus::Available}, {9, PresenceStatus::Away}})),
              "05 00 00 00 00 00 00 00 02 09 00 00 00 00 00 00 00 03");
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(IdToId{{3, 1000}})), "03 00 00 00 00 00 00 00 E8 03 00 00 00 00 00 00");
    // An argument list instead: 08 marks an Int64 and 18 a byte array, which has a 4-byte length,
    // here 2, before its bytes.
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(IdToBytes{{2, "ab"}})),
              "08 02 00 00 00 00 00 00 00 18 02 00 00 00 61 62");
    EXPECT_EQ(toHex(NetworkMessageUtil::toArgs(IdToBytes{{2, "ab"}}).data()),
              toHex(NetworkMessageUtil::toByteArray(IdToBytes{{2, "ab"}})));
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(EntityPage(1, 2, "c"))),
              "08 01 00 00 00 00 00 00 00 08 02 00 00 00 00 00 00 00 18 01 00 00 00 63");

    // The relation: ids and the properties blob; a null relation has no marker of its own.
    const UserToRoomRelation relation = sampleRelation(3, 7);
    ArgList expected;
    expected.appendInt64(3);
    expected.appendInt64(7);
    expected.appendByteArray(relation.properties().toByteArray());
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(relation)), toHex(expected.data()));
    ArgList nullRelation;
    nullRelation.appendInt64(0);
    nullRelation.appendInt64(0);
    nullRelation.appendByteArray(UserToRoomRelationProperties().toByteArray());
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(UserToRoomRelation())), toHex(nullRelation.data()));

    // The chart: target, two id-to-id forms and the relation list in set order.
    const UsersToRoomsChart chart = sampleChart();
    ArgList chartArgs;
    chartArgs.appendInt64(5);
    // The maps go in as one byte array each, 32 bytes for two users and 16 for one room, with no
    // inner type bytes.
    chartArgs.appendByteArray(idToIdEntry(3, 1000) + idToIdEntry(5, 2000));
    chartArgs.appendByteArray(idToIdEntry(7, 3000));
    chartArgs.appendByteArray(
        NetworkMessageUtil::toByteArray(QList<UserToRoomRelation>{sampleRelation(3, 7), sampleRelation(5, 7, true)}));
    EXPECT_EQ(toHex(NetworkMessageUtil::toByteArray(chart)), toHex(chartArgs.data()));
}

// Collections accept empty bytes as an empty collection without logging. A relation, page or chart
// has required elements, so empty bytes parse to an empty list that is then refused as wrong
// arguments.
TEST(NetworkMessageUtilTest, EmptyInputs)
{
    struct Case
    {
        QString name;
        bool ok;
    } cases[] = {
        {"presence", true}, {"id to bytes", true}, {"id to id", true}, {"relation list", true}, {"page list", true},
        {"relation", false}, {"page", false},      {"chart", false},
    };
    const QList<Codec> codecs = collectionCodecs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto codec = std::find_if(codecs.cbegin(), codecs.cend(), [&](const Codec& x) { return x.name == c.name; });
        ASSERT_NE(codec, codecs.cend());
        LogCapture log;
        QByteArray reencoded;
        EXPECT_EQ(codec->read(QByteArray(), &reencoded), c.ok);
        if (c.ok) {
            EXPECT_TRUE(reencoded.isEmpty());
            EXPECT_TRUE(codec->nullForm.isEmpty());
            EXPECT_EQ(log.count(), 0);
        } else {
            EXPECT_EQ(toHex(reencoded), toHex(codec->sentinel));
            EXPECT_EQ(log.messages(), QStringList{wrongArgs(ArgList())});
        }
    }
}

TEST(NetworkMessageUtilTest, PresenceReaderTakesWholeEntries)
{
    const QByteArray two = presenceEntry(5, 2) + presenceEntry(9, 3);
    // An entry needs 9 bytes and a shorter tail is dropped silently: 8 bytes give no entry, 10
    // give one. A status outside the enum keeps the entry as Undefined and is logged as a signed
    // number, so 0x80 appears as -128.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        Presence expected;
        QStringList log;
    } cases[] = {
        {"8 bytes", two.left(8), {}, {}},
        {"10 bytes", two.left(10), {{5, PresenceStatus::Available}}, {}},
        {"18 bytes", two, {{5, PresenceStatus::Available}, {9, PresenceStatus::Away}}, {}},
        {"later entry wins", two + presenceEntry(5, 7), {{5, PresenceStatus::BusyMeeting}, {9, PresenceStatus::Away}}, {}},
        {"status 4", presenceEntry(1, 4), {{1, PresenceStatus::Undefined}}, {"Unexpected intValue: 4"}},
        {"status 0x80", presenceEntry(1, 0x80), {{1, PresenceStatus::Undefined}}, {"Unexpected intValue: -128"}},
        {"status 0xFF", presenceEntry(-1, 0xFF), {{-1, PresenceStatus::Undefined}}, {"Unexpected intValue: -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old entry has to vanish even when the input holds no whole entry, so the reader
        // replaces the map and does not merge.
        Presence map{{77, PresenceStatus::Offline}};
        LogCapture log;
        EXPECT_TRUE(NetworkMessageUtil::fromByteArray(c.bytes, &map));
        EXPECT_EQ(map, c.expected);
        EXPECT_EQ(log.messages(), c.log);
    }
}

TEST(NetworkMessageUtilTest, IdToIdReader)
{
    // Here the length must be a multiple of 16, unlike the presence reader, which ignores a cut
    // tail. Input of 8, 17 or 24 bytes is refused as a whole, even where a complete entry comes
    // first. Of repeated keys the first wins: 3 with 1 then 2 keeps 1.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool ok;
        IdToId expected;
    } cases[] = {
        {"ascending", idToIdEntry(1, 10) + idToIdEntry(2, 20) + idToIdEntry(3, 30), true, {{1, 10}, {2, 20}, {3, 30}}},
        {"any order", idToIdEntry(9, 90) + idToIdEntry(-4, 40) + idToIdEntry(5, 50), true, {{-4, 40}, {5, 50}, {9, 90}}},
        {"first of repeated keys wins", idToIdEntry(3, 1) + idToIdEntry(3, 2) + idToIdEntry(1, 0), true,
         {{1, 0}, {3, 1}}},
        {"extreme keys",
         idToIdEntry(std::numeric_limits<qint64>::min(), 1) + idToIdEntry(std::numeric_limits<qint64>::max(), 2), true,
         {{std::numeric_limits<qint64>::min(), 1}, {std::numeric_limits<qint64>::max(), 2}}},
        {"8 bytes", idToIdEntry(3, 1).left(8), false, {}},
        {"17 bytes", idToIdEntry(3, 1) + "x", false, {}},
        {"24 bytes", idToIdEntry(3, 1) + idToIdEntry(4, 1).left(8), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IdToId before{{77, 7}};
        IdToId map = before;
        LogCapture log;
        EXPECT_EQ(NetworkMessageUtil::fromByteArray(c.bytes, &map), c.ok);
        EXPECT_EQ(map, c.ok ? c.expected : before);
        EXPECT_EQ(log.messages(),
                  c.ok ? QStringList() : QStringList{"Invalid byteArray.length(): " + QString::number(c.bytes.size())});
    }
}

TEST(NetworkMessageUtilTest, IdToBytesReader)
{
    // Three elements leave the second id without its bytes, so the list does not divide into
    // pairs.
    ArgList three;
    three.appendInt64(1);
    three.appendByteArray("a");
    three.appendInt64(2);
    ArgList stringValue;
    stringValue.appendInt64(1);
    stringValue.appendString(QStringLiteral("a"));
    ArgList repeated;
    repeated.appendInt64(1);
    repeated.appendByteArray("a");
    repeated.appendInt64(1);
    repeated.appendByteArray("b");

    const IdToBytes before{{77, "old"}};
    IdToBytes map = before;
    LogCapture log;
    EXPECT_FALSE(NetworkMessageUtil::fromByteArray(three.data(), &map));
    EXPECT_FALSE(NetworkMessageUtil::fromByteArray(stringValue.data(), &map));
    EXPECT_FALSE(NetworkMessageUtil::fromArgs(stringValue, &map));
    // The header announces 5 bytes and none follow, so parsing fails before elements can be
    // checked and the log has no list to show.
    EXPECT_FALSE(NetworkMessageUtil::fromByteArray(hex("18 05 00 00 00"), &map));
    EXPECT_EQ(map, before);
    EXPECT_EQ(log.messages(), (QStringList{wrongArgs(three), wrongArgs(stringValue), wrongArgs(stringValue),
                                           "Cannot create args"}));

    // The last of repeated keys wins here, so 1 gives b, the reverse of the id-to-id reader.
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(repeated.data(), &map));
    EXPECT_EQ(map, (IdToBytes{{1, "b"}}));
    ASSERT_TRUE(NetworkMessageUtil::fromArgs(ArgList(), &map));
    EXPECT_TRUE(map.isEmpty());
}

TEST(NetworkMessageUtilTest, NestedRefusalsLogInnermostFirst)
{
    // Wrong only in its second element, a string in place of the second id; that refusal has to
    // pass up through every list that contains it.
    ArgList badRelation;
    badRelation.appendInt64(3);
    badRelation.appendString(QStringLiteral("7"));
    badRelation.appendByteArray(QByteArray());
    ArgList relationList;
    // A good relation goes first, so a reader that stored elements as it went would leave it in
    // the target.
    relationList.appendByteArray(NetworkMessageUtil::toByteArray(sampleRelation(1, 2)));
    relationList.appendByteArray(badRelation.data());
    ArgList notByteArray;
    notByteArray.appendInt64(1);

    const QList<UserToRoomRelation> before{sampleRelation(99, 99)};
    QList<UserToRoomRelation> relations = before;
    {
        LogCapture log;
        EXPECT_FALSE(NetworkMessageUtil::fromByteArray(relationList.data(), &relations));
        EXPECT_EQ(log.messages(), (QStringList{wrongArgs(badRelation), wrongArgs(relationList)}));
    }
    {
        LogCapture log;
        // The element is no byte array, so no inner read takes place and only the list itself is
        // logged.
        EXPECT_FALSE(NetworkMessageUtil::fromByteArray(notByteArray.data(), &relations));
        EXPECT_EQ(log.messages(), QStringList{wrongArgs(notByteArray)});
    }
    {
        LogCapture log;
        // The outer list is valid and holds the single byte 08, an Int64 mark without its value.
        // The inner parse fails first, then the outer list is refused.
        EXPECT_FALSE(NetworkMessageUtil::fromByteArray(hex("18 01 00 00 00 08"), &relations));
        EXPECT_EQ(log.messages(), (QStringList{"Cannot create args", wrongArgs(parsed(hex("18 01 00 00 00 08")))}));
    }
    EXPECT_EQ(relations, before);

    // A page list whose page lacks its checksum.
    ArgList shortPage;
    shortPage.appendInt64(1);
    shortPage.appendInt64(2);
    ArgList pageList;
    pageList.appendByteArray(shortPage.data());
    EntityPageList pages{EntityPage(99, 99, "x")};
    {
        LogCapture log;
        EXPECT_FALSE(NetworkMessageUtil::fromByteArray(pageList.data(), &pages));
        EXPECT_EQ(log.messages(), (QStringList{wrongArgs(shortPage), wrongArgs(pageList)}));
    }
    EXPECT_EQ(pages, (EntityPageList{EntityPage(99, 99, "x")}));

    // A chart whose user map is cut, and one whose relation list holds a broken relation.
    const QByteArray good = NetworkMessageUtil::toByteArray(sampleChart());
    ArgList cutUsers;
    cutUsers.appendInt64(5);
    // 15 bytes, one short of an entry, so the id-to-id reader logs its length line before the
    // chart logs its own.
    cutUsers.appendByteArray(idToIdEntry(3, 1000).left(15));
    cutUsers.appendByteArray(QByteArray());
    cutUsers.appendByteArray(QByteArray());
    ArgList brokenRelation;
    brokenRelation.appendInt64(5);
    brokenRelation.appendByteArray(QByteArray());
    brokenRelation.appendByteArray(QByteArray());
    // Three levels deep: the relation, the relation list and then the chart each log a line, in
    // that order.
    brokenRelation.appendByteArray(relationList.data());
    ArgList threeElements = parsed(good);
    threeElements.removeLast();
    UsersToRoomsChart chart = sampleChart();
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList log;
    } cases[] = {
        {"cut user map", cutUsers.data(), {"Invalid byteArray.length(): 15", wrongArgs(cutUsers)}},
        {"broken relation", brokenRelation.data(),
         {wrongArgs(badRelation), wrongArgs(relationList), wrongArgs(brokenRelation)}},
        {"three elements", threeElements.data(), {wrongArgs(threeElements)}},
        {"no list", hex("08 05"), {"Cannot create args"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(NetworkMessageUtil::fromByteArray(c.bytes, &chart));
        EXPECT_EQ(log.messages(), c.log);
        // The same chart object serves all cases, so it must still hold the sample when the next
        // one starts.
        EXPECT_EQ(chart, sampleChart());
    }
}

TEST(NetworkMessageUtilTest, ChartsAndRelationsAsPeersSendThem)
{
    // Trailing elements of a relation or a chart belong to later senders.
    ArgList relationPlus = parsed(NetworkMessageUtil::toByteArray(sampleRelation(3, 7)));
    relationPlus.appendString(QStringLiteral("later"));
    UserToRoomRelation relation;
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(relationPlus.data(), &relation));
    EXPECT_EQ(relation, sampleRelation(3, 7));
    ArgList chartPlus = parsed(NetworkMessageUtil::toByteArray(sampleChart()));
    chartPlus.appendInt64(1);
    UsersToRoomsChart chart;
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(chartPlus.data(), &chart));
    EXPECT_EQ(chart, sampleChart());

    // The null chart has no form of its own: it comes back not null and empty.
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(NetworkMessageUtil::toByteArray(UsersToRoomsChart()), &chart));
    EXPECT_FALSE(chart.isNull());
    EXPECT_EQ(chart.targetUserId(), 0);
    EXPECT_TRUE(chart.userIdToLastModifiedPairs().isEmpty());
    EXPECT_TRUE(chart.roomIdToLastModifiedPairs().isEmpty());
    EXPECT_EQ(chart.userToRoomRelations().size(), 0);

    // Relations out of order and repeated come back in set form.
    ArgList chartArgs;
    chartArgs.appendInt64(5);
    chartArgs.appendByteArray(QByteArray());
    chartArgs.appendByteArray(QByteArray());
    chartArgs.appendByteArray(NetworkMessageUtil::toByteArray(
        QList<UserToRoomRelation>{sampleRelation(5, 7, true), sampleRelation(3, 9), sampleRelation(3, 7),
                                  sampleRelation(3, 9)}));
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(chartArgs.data(), &chart));
    // Four relations become three: the second (3, 9) is dropped and the rest are ordered by user
    // id, then room id.
    EXPECT_EQ(chart.userToRoomRelations().list(),
              (QList<UserToRoomRelation>{sampleRelation(3, 7), sampleRelation(3, 9), sampleRelation(5, 7, true)}));

    // A relation list keeps order and repeats; a relation read from its form is never null.
    QList<UserToRoomRelation> relations;
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(
        NetworkMessageUtil::toByteArray(QList<UserToRoomRelation>{UserToRoomRelation(), sampleRelation(2, 1),
                                                                  sampleRelation(2, 1)}),
        &relations));
    ASSERT_EQ(relations.size(), 3);
    // A null relation was written as ids 0 and 0, and nothing in the bytes tells the reader that
    // it was null.
    EXPECT_FALSE(relations.at(0).isNull());
    EXPECT_EQ(relations.at(0).userId(), 0);
    EXPECT_EQ(relations.at(2), sampleRelation(2, 1));

    // An unreadable properties blob gives the default properties, not a refusal.
    ArgList odd;
    odd.appendInt64(3);
    odd.appendInt64(7);
    // An Int64 mark with no value after it; the blob is still a byte array, so the relation's own
    // type check passes and the failure stays inside the properties.
    odd.appendByteArray("\x08");
    ASSERT_TRUE(NetworkMessageUtil::fromByteArray(odd.data(), &relation));
    EXPECT_EQ(relation, UserToRoomRelation(3, 7, UserToRoomRelationProperties()));
}
