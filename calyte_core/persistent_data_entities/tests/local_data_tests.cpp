/*
 * Checks the typed data blob of LocalDataItem, above all the read timestamps, a map from message
 * id to time stored as two parallel integer lists. Maps are written through the setter, inspected
 * as raw bytes and as an ArgList, and read back. Hand-built blobs then show how the reader treats
 * repeated ids and malformed data: the latter gives an empty map and one critical log message.
 * LogCapture objects hold the messages, each in a scope of its own so that the counts of different
 * steps don't mix.
 */
#include "ArgList.h"
#include "LocalDataItem.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;

namespace {

using ReadTimestamps = QMap<long long, long long>;

// Takes a callback so that a list can be built inside an initializer, where the tables below need
// the finished bytes as one expression.
ArgList listOf(const std::function<void(ArgList*)>& fill)
{
    ArgList args;
    fill(&args);
    return args;
}

// Puts raw bytes into the item without going through the setter, which makes it possible to test
// blobs the setter would not write.
LocalDataItem readTimestampsItem(const QByteArray& data)
{
    return LocalDataItem(4, LocalDataItemDataType::TextMessagesReadTimestamps, data);
}

}  // namespace

TEST(LocalDataItemDataTypeTest, FromIntAndName)
{
    struct Case
    {
        int input;
        LocalDataItemDataType::Value expected;
        const char* name;
    };
    // 258 is 256 + 2: if the number were cut to eight bits before the check, it would pass as
    // StorageCache instead of being reported. 0 and 3 both give Undefined, but 0 is its proper
    // number and logs nothing.
    const QList<Case> cases{{0, LocalDataItemDataType::Undefined, "Undefined"},
                            {1, LocalDataItemDataType::TextMessagesReadTimestamps, "TextMessagesReadTimestamps"},
                            {2, LocalDataItemDataType::StorageCache, "StorageCache"},
                            {3, LocalDataItemDataType::Undefined, "Undefined"},
                            {-1, LocalDataItemDataType::Undefined, "Undefined"},
                            {258, LocalDataItemDataType::Undefined, "Undefined"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        LogCapture log;
        const LocalDataItemDataType type = LocalDataItemDataType::fromInt(c.input);
        EXPECT_EQ(type.value(), c.expected);
        EXPECT_EQ(type.name(), QLatin1String(c.name));
        // A message is due when the input was replaced, that is when it differs from the number of
        // the resulting value: 3 becomes 0 and is logged, 0 stays 0 and is not.
        const QStringList expectedLog = c.input == static_cast<int>(c.expected)
            ? QStringList()
            : QStringList{QStringLiteral("Unexpected value: %1").arg(c.input)};
        EXPECT_EQ(log.messages(QtCriticalMsg), expectedLog);
        EXPECT_EQ(log.count(), expectedLog.size());
    }
    LogCapture log;
    // The cast bypasses fromInt(), which would have turned 9 into Undefined; name() then falls
    // back to the digits and logs the value.
    EXPECT_EQ(LocalDataItemDataType(static_cast<LocalDataItemDataType::Value>(9)).name(), QStringLiteral("9"));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Unexpected m_value: 9")});
}

TEST(LocalDataItemTest, NullAndConstructedItems)
{
    const LocalDataItem null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.localDataItemId(), 0);
    EXPECT_EQ(null.dataType(), LocalDataItemDataType::Undefined);
    EXPECT_TRUE(null.data().isEmpty());

    const LocalDataItem cache(8, LocalDataItemDataType::StorageCache, hex("01 02 03"));
    EXPECT_FALSE(cache.isNull());
    EXPECT_EQ(cache.localDataItemId(), 8);
    EXPECT_EQ(cache.dataType(), LocalDataItemDataType::StorageCache);
    EXPECT_EQ(cache.data(), hex("01 02 03"));
    // Reading timestamps from an item of another type logs "Wrong data type", so the zero count
    // shows that toString() leaves the data of these two items undecoded.
    LogCapture log;
    EXPECT_EQ(cache.toString(), QStringLiteral("LocalDataItem[m_dataType.name()=StorageCache]"));
    EXPECT_EQ(null.toString(), QStringLiteral("LocalDataItem[m_dataType.name()=Undefined]"));
    EXPECT_EQ(log.count(), 0);
}

TEST(LocalDataItemTest, ReadTimestampsRoundTrip)
{
    // The maps cover no entries, one entry, and negative ids and times next to values too large
    // for 32 bits.
    for (const ReadTimestamps& map : QList<ReadTimestamps>{
             {}, {{5, 1000}}, {{-2, 0}, {3, -1}, {1'700'000'000'000LL, 1'700'000'000'001LL}}}) {
        SCOPED_TRACE(map.size());
        // The setter has to work on a null item as well as on one that already holds another type:
        // type and data are replaced, while the id and the null state stay as they were.
        for (LocalDataItem item : {LocalDataItem(), LocalDataItem(9, LocalDataItemDataType::StorageCache, hex("ff"))}) {
            const bool wasNull = item.isNull();
            const long long id = item.localDataItemId();
            item.setDataAsTextMessagesReadTimestamps(map);
            EXPECT_EQ(item.dataType(), LocalDataItemDataType::TextMessagesReadTimestamps);
            EXPECT_EQ(item.isNull(), wasNull);
            EXPECT_EQ(item.localDataItemId(), id);

            // Two Int64Lists, ids ascending and times in the same order.
            ArgList args;
            ASSERT_TRUE(ArgList::fromByteArray(item.data(), &args));
            EXPECT_EQ(args.size(), 2);
            QList<qint64> ids;
            QList<qint64> times;
            ASSERT_TRUE(args.getInt64List(0, &ids));
            ASSERT_TRUE(args.getInt64List(1, &times));
            // QMap gives keys() in ascending order and values() in the order of their keys, so
            // equal positions in the two lists belong together.
            EXPECT_EQ(ids, map.keys());
            EXPECT_EQ(times, map.values());

            LogCapture log;
            EXPECT_EQ(item.dataAsTextMessagesReadTimestamps(), map);
            EXPECT_EQ(log.count(), 0);
        }
    }
}

TEST(LocalDataItemTest, ByteFormIsTwoInt64Lists)
{
    LocalDataItem item;
    item.setDataAsTextMessagesReadTimestamps({{7, 300}, {2, 100}});
    // Each list is the type byte 12, a four-byte count and eight-byte values, low byte first. The
    // ids come out sorted as 2 and 7, so the times follow as 100 (64) and 300 (2c 01), although 7
    // was given first.
    EXPECT_EQ(item.data(), hex("12 02000000 0200000000000000 0700000000000000"
                               "12 02000000 6400000000000000 2c01000000000000"));
}

TEST(LocalDataItemTest, RepeatedIdsKeepTheFirstPair)
{
    // The setter cannot produce this blob, because map keys are unique. Id 5 stands at positions
    // 0, 2 and 3 and keeps the time 10 of the first; a plain insert in reading order would leave
    // it with 40.
    const LocalDataItem item = readTimestampsItem(listOf([](ArgList* a) {
        a->appendInt64List(QList<qint64>{5, 3, 5, 5});
        a->appendInt64List(QList<qint64>{10, 30, 20, 40});
    }).data());
    EXPECT_EQ(item.dataAsTextMessagesReadTimestamps(), (ReadTimestamps{{3, 30}, {5, 10}}));
}

TEST(LocalDataItemTest, BadBlobsGiveAnEmptyMapAndOneLogLine)
{
    struct Case
    {
        const char* what;
        LocalDataItem item;
        QString expectedLog;
    };
    // Bytes that don't parse are logged as "ArgList[]", the same text as for an empty blob, while
    // a list that parses but has the wrong shape is logged with its items. The truncated row
    // announces two eight-byte values and carries two bytes.
    const QList<Case> cases{
        {"storage cache item", LocalDataItem(1, LocalDataItemDataType::StorageCache, QByteArray()),
         QStringLiteral("Wrong data type: \"StorageCache\"")},
        {"undefined item", LocalDataItem(), QStringLiteral("Wrong data type: \"Undefined\"")},
        {"no value list", readTimestampsItem(hex("ff 00")), QStringLiteral("Wrong args: \"ArgList[]\"")},
        {"truncated list", readTimestampsItem(hex("12 02 00 00 00 01 00")),
         QStringLiteral("Wrong args: \"ArgList[]\"")},
        {"empty blob", readTimestampsItem(QByteArray()), QStringLiteral("Wrong args: \"ArgList[]\"")},
        {"one list", readTimestampsItem(listOf([](ArgList* a) { a->appendInt64List(QList<qint64>{1}); }).data()),
         QStringLiteral("Wrong args: \"ArgList[Int64List(1)[1]]\"")},
        {"lists of 3 and 2", readTimestampsItem(listOf([](ArgList* a) {
             // Lists of unequal length are refused as a whole; the first two pairs are not used.
             a->appendInt64List(QList<qint64>{1, 2, 3});
             a->appendInt64List(QList<qint64>{10, 20});
         }).data()),
         QStringLiteral("Wrong args: \"ArgList[Int64List(3)[1, 2, 3], Int64List(2)[10, 20]]\"")},
        {"second item of another type", readTimestampsItem(listOf([](ArgList* a) {
             a->appendInt64List(QList<qint64>{1});
             a->appendInt32(10);
         }).data()),
         QStringLiteral("Wrong args: \"ArgList[Int64List(1)[1], Int32:10]\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope ends this capture before the next one starts, because toString()
            // logs the same message again for a timestamps item.
            LogCapture log;
            EXPECT_TRUE(c.item.dataAsTextMessagesReadTimestamps().isEmpty());
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.expectedLog});
            EXPECT_EQ(log.count(), 1);
        }
        // Items of other types are left out, as their text contains no ids or times and needs no
        // decoding.
        if (c.item.dataType() == LocalDataItemDataType::TextMessagesReadTimestamps) {
            LogCapture log;
            EXPECT_EQ(c.item.toString(), QStringLiteral("LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
                                                        "textMessageIds={}, readTimestamps={}]"));
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.expectedLog});
        }
    }
}

TEST(LocalDataItemTest, TextOfReadTimestamps)
{
    LocalDataItem item;
    // 12 is given first but -3 is printed first, since both lists follow the key order of the map.
    item.setDataAsTextMessagesReadTimestamps({{12, 1200}, {-3, 5}});
    EXPECT_EQ(item.toString(), QStringLiteral("LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
                                              "textMessageIds={-3,12}, readTimestamps={5,1200}]"));
}
