/*
 * Checks the stored form of a map from 16-bit ids to typed values, and how the map behaves when
 * read back. A map goes out through toByteArray and returns through fromByteArray, and the bytes
 * are compared with a fixed example or with lists built by the pairs helper. Because pairs uses
 * ArgList directly, it can produce duplicate ids, unsorted ids and broken values. The getters come
 * in two forms, one returning a fallback and one returning a bool and filling a pointer, and both
 * are tested for a missing id and for a wrong type.
 */
#include "ArgMap.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::toHex;

namespace {

const char* const kExample = "04 01 00 18 05 00 00 00 06 07 00 00 00 04 02 00 18 02 00 00 00 01 01";

// Stored form of the given (id, one-item value) pairs, in the order given.
QByteArray pairs(const QList<QPair<qint16, QByteArray>>& entries)
{
    // A stored map is a flat list that alternates an Int16 id with a byte array, and that byte
    // array is itself a serialized list of one item. Nothing is checked or sorted here, which the
    // duplicate and malformed cases depend on.
    ArgList list;
    for (const auto& e : entries) {
        list.appendInt16(e.first);
        list.appendByteArray(e.second);
    }
    return list.data();
}

}  // namespace

TEST(SerializationArgMapTest, ExampleBytesBothWays)
{
    ArgMap map;
    // Id 2 goes in before id 1, yet the expected bytes start with id 1, so output follows the ids
    // and not the order of insertion.
    map.insertBool(2, true);
    map.insertInt32(1, 7);
    EXPECT_EQ(toHex(map.toByteArray()), toHex(hex(kExample)));

    ArgMap read;
    ASSERT_TRUE(ArgMap::fromByteArray(hex(kExample), &read));
    EXPECT_EQ(read.getInt32(1, -1), 7);
    EXPECT_TRUE(read.getBool(2, false));
    EXPECT_EQ(read.getInt64(1, -1), -1);
    EXPECT_EQ(read.getString(3, QStringLiteral("x")), QStringLiteral("x"));
    // The pointer form must leave its target alone on failure, both for id 1, which holds an Int32
    // and is not widened, and for id 3, which is absent.
    qint64 untouched = 42;
    EXPECT_FALSE(read.getInt64(1, &untouched));
    EXPECT_FALSE(read.getInt64(3, &untouched));
    EXPECT_EQ(untouched, 42);

    ArgMap empty;
    EXPECT_TRUE(empty.toByteArray().isEmpty());
    // The target still holds two entries here, so this also shows that a successful parse replaces
    // the old content instead of merging into it.
    ASSERT_TRUE(ArgMap::fromByteArray(QByteArray(), &read));
    EXPECT_TRUE(read.toByteArray().isEmpty());
}

TEST(SerializationArgMapTest, EveryTypeRoundTripsInIdOrder)
{
    ArgMap map;
    map.insertStringList(9, {QStringLiteral("a"), QStringLiteral("b")});
    map.insertString(8, QStringLiteral("s"));
    map.insertByteArray(7, "b");
    map.insertInt64List(6, {1, 2});
    map.insertInt64(5, -5);
    map.insertInt32(-2, -2);
    map.insertInt8(3, -3);
    map.insertBool(-32768, true);
    ArgMap read;
    ASSERT_TRUE(ArgMap::fromByteArray(map.toByteArray(), &read));
    EXPECT_TRUE(read.getBool(-32768, false));
    EXPECT_EQ(read.getInt8(3, qint8(0)), -3);
    EXPECT_EQ(read.getInt32(-2, -1), -2);
    EXPECT_EQ(read.getInt64(5, qint64(0)), -5);
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    EXPECT_EQ(read.getInt64List(6, QList<qint64>()), (QList<qint64>{1, 2}));
    EXPECT_EQ(read.getByteArray(7, QByteArray()), QByteArray("b"));
    EXPECT_EQ(read.getString(8, QString()), QStringLiteral("s"));
    EXPECT_EQ(read.getStringList(9, QList<QString>()), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(read.toByteArray(), map.toByteArray());

    ArgList stored;
    ASSERT_TRUE(ArgList::fromByteArray(map.toByteArray(), &stored));
    QList<qint16> ids;
    // Ids sit at the even indexes, hence the step of 2. The expected order is signed: -32768 and
    // -2 come before 3, where an unsigned comparison would put them last.
    for (qint64 i = 0; i < stored.size(); i += 2) {
        qint16 id = 0;
        ASSERT_TRUE(stored.getInt16(i, &id));
        ids.append(id);
    }
    EXPECT_EQ(ids, (QList<qint16>{-32768, -2, 3, 5, 6, 7, 8, 9}));
}

TEST(SerializationArgMapTest, InsertReplacesWhateverTypeWasThere)
{
    ArgMap map;
    map.insertInt32(1, 7);
    map.insertString(1, QStringLiteral("a"));
    EXPECT_EQ(map.getInt32(1, -1), -1);
    EXPECT_EQ(map.getString(1, QString()), QStringLiteral("a"));
    EXPECT_EQ(toHex(map.toByteArray()), toHex(pairs({{1, hex("1A 01 00 00 00 61")}})));
}

TEST(SerializationArgMapTest, UnknownFieldsSurviveAndLaterDuplicatesWin)
{
    const QByteArray doubleItem = hex("0B 00 00 00 00 00 00 E0 3F");
    ArgMap map;
    // Id 4 comes first and id 1 appears twice. The later value 2 wins, the output is sorted to 1
    // then 4, and the item under id 4 returns byte for byte.
    ASSERT_TRUE(ArgMap::fromByteArray(
        pairs({{4, doubleItem}, {1, hex("06 01 00 00 00")}, {1, hex("06 02 00 00 00")}}), &map));
    EXPECT_EQ(map.getInt32(1, -1), 2);
    EXPECT_EQ(toHex(map.toByteArray()),
              toHex(pairs({{1, hex("06 02 00 00 00")}, {4, doubleItem}})));
}

TEST(SerializationArgMapTest, RejectsMalformedStoredMapsAndKeepsTheTarget)
{
    ArgList int32Id;
    int32Id.appendInt32(1);
    int32Id.appendByteArray(hex("01 01"));
    // The text spells the same digits as a valid value, but it is stored as a String, so only the
    // item type is wrong.
    ArgList stringValue;
    stringValue.appendInt16(1);
    stringValue.appendString(QStringLiteral("01 01"));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a list", hex("04 01")},
        {"three items", pairs({{1, hex("01 01")}}) + hex("04 02 00")},
        {"Int32 in place of the id", int32Id.data()},
        {"String in place of the value bytes", stringValue.data()},
        {"value holding no item", pairs({{1, QByteArray()}})},
        {"value holding two items", pairs({{1, hex("01 01 01 00")}})},
        {"value bytes not a list", pairs({{1, hex("01")}})},
        {"a bad pair after a good one", pairs({{1, hex("01 01")}, {2, hex("FF")}})},
    };
    // The target starts non-empty so that a partial write would show. The last case matters most:
    // its first pair is valid and must still not reach the target.
    ArgMap before;
    before.insertString(5, QStringLiteral("keep"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArgMap map = before;
        EXPECT_FALSE(ArgMap::fromByteArray(c.bytes, &map));
        EXPECT_EQ(map.toByteArray(), before.toByteArray());
    }
}
