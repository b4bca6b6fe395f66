/*
 * Checks sequential, typed reading of an argument list, given either as an ArgList or as its
 * serialized bytes. A next call that matches the item at the current index returns it and moves
 * on; one that does not match returns a default and records an error with the type and the index.
 * That first error is final: later reads give defaults, skips do nothing and the index stays put.
 * Callers can therefore run a whole series of reads and look at hasError once at the end.
 */
#include "ArgReader.h"
#include "TestUtil.h"

#include <functional>
#include <gtest/gtest.h>

using test_support::hex;

namespace {

ArgList example()
{
    // Two items, Int32 at index 0 and String at index 1; the indexes in the expected error texts
    // below rest on this order.
    ArgList list;
    list.appendInt32(5);
    list.appendString(QStringLiteral("abc"));
    return list;
}

}  // namespace

TEST(SerializationArgReaderTest, ReadsEveryTypeInOrder)
{
    ArgList list;
    list.appendBool(true);
    list.appendInt8(-1);
    list.appendInt16(-2);
    list.appendUInt16(3);
    list.appendInt32(-4);
    list.appendUInt32(5);
    list.appendInt64(-6);
    list.appendDouble(7.5);
    list.appendInt8List({8});
    list.appendInt16List({9});
    list.appendInt64List(QList<qint64>{10});
    list.appendByteArray("b");
    list.appendString(QStringLiteral("s"));
    list.appendStringList({QStringLiteral("t"), QStringLiteral("u")});
    list.appendSize(QSize(1, 2));
    ArgReader reader(list.data());
    // Reads must follow the order of the appends, since one mismatch would turn all later results
    // into defaults. The values are mostly different from those defaults, so a silent failure
    // would be noticed.
    EXPECT_TRUE(reader.nextBool());
    EXPECT_EQ(reader.nextInt8(), -1);
    EXPECT_EQ(reader.nextInt16(), -2);
    EXPECT_EQ(reader.nextUInt16(), 3);
    EXPECT_EQ(reader.nextInt32(), -4);
    EXPECT_EQ(reader.nextUInt32(), 5u);
    EXPECT_EQ(reader.nextInt64(), -6);
    EXPECT_EQ(reader.nextDouble(), 7.5);
    EXPECT_EQ(reader.nextInt8List(), QList<qint8>{8});
    EXPECT_EQ(reader.nextInt16List(), QList<qint16>{9});
    EXPECT_EQ(reader.nextInt64List(), QList<qint64>{10});
    EXPECT_EQ(reader.nextByteArray(), QByteArray("b"));
    EXPECT_TRUE(reader.hasNext());
    EXPECT_EQ(reader.nextString(), QStringLiteral("s"));
    // The parentheses around the braced list are needed because the preprocessor would otherwise
    // split the macro argument at the comma.
    EXPECT_EQ(reader.nextStringList(), QList<QString>({QStringLiteral("t"), QStringLiteral("u")}));
    EXPECT_EQ(reader.nextSize(), QSize(1, 2));
    EXPECT_FALSE(reader.hasNext());
    EXPECT_FALSE(reader.hasError());
    EXPECT_EQ(reader.errorText(), QString());
}

// Every reader over an item of a type none of them reads: its default, and the error names it.
TEST(SerializationArgReaderTest, FailedReadGivesDefaultAndNamesTypeAndIndex)
{
    ArgList list;
    list.appendInt8(1);
    // Serialized items simply follow each other, so a list can be extended by adding raw bytes.
    // The sum is a temporary, which makes it fine to parse back into the same list. The added item
    // has a type that no reader accepts, so one list serves all the cases.
    ASSERT_TRUE(ArgList::fromByteArray(list.data() + hex("03 01"), &list));  // Int8, then UInt8
    const struct
    {
        const char* typeText;
        std::function<bool(ArgReader&)> readsDefault;
    } cases[] = {
        {"bool", [](ArgReader& r) { return r.nextBool() == false; }},
        {"qint8", [](ArgReader& r) { return r.nextInt8() == 0; }},
        {"qint16", [](ArgReader& r) { return r.nextInt16() == 0; }},
        {"quint16", [](ArgReader& r) { return r.nextUInt16() == 0; }},
        {"qint32", [](ArgReader& r) { return r.nextInt32() == 0; }},
        {"quint32", [](ArgReader& r) { return r.nextUInt32() == 0; }},
        {"qint64", [](ArgReader& r) { return r.nextInt64() == 0; }},
        {"double", [](ArgReader& r) { return r.nextDouble() == 0.0; }},
        {"QList<qint8>", [](ArgReader& r) { return r.nextInt8List().isEmpty(); }},
        {"QList<qint16>", [](ArgReader& r) { return r.nextInt16List().isEmpty(); }},
        {"QList<qint64>", [](ArgReader& r) { return r.nextInt64List().isEmpty(); }},
        {"QByteArray", [](ArgReader& r) { return r.nextByteArray().isNull(); }},
        {"QString", [](ArgReader& r) { return r.nextString().isNull(); }},
        {"QList<QString>", [](ArgReader& r) { return r.nextStringList().isEmpty(); }},
        {"QSize", [](ArgReader& r) { return r.nextSize() == QSize(-1, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeText);
        ArgReader reader(list);
        // Reading the Int8 first moves the index to 1, which shows that the error text carries the
        // running index and not a constant 0.
        EXPECT_EQ(reader.nextInt8(), 1);
        EXPECT_TRUE(c.readsDefault(reader));
        const QString expected = QStringLiteral("Cannot read %1 by index 1").arg(QLatin1String(c.typeText));
        EXPECT_EQ(reader.errorText(), expected);
        EXPECT_TRUE(reader.hasError());
        // The item at index 1 was never consumed, yet hasNext is false, so a loop over hasNext
        // ends after a failed read.
        EXPECT_FALSE(reader.hasNext());
    }
}

TEST(SerializationArgReaderTest, FirstErrorSticks)
{
    const ArgList list = example();
    ArgReader reader(list);
    // The item is an Int32 and is not widened to 64 bits. The failed read leaves the index at 0.
    EXPECT_EQ(reader.nextInt64(), 0);
    EXPECT_EQ(reader.errorText(), QStringLiteral("Cannot read qint64 by index 0"));
    // This read would match the Int32 still waiting at index 0. It gives 0 instead of 5 because an
    // error is already set, and the error text keeps naming the first failure.
    EXPECT_EQ(reader.nextInt32(), 0);
    EXPECT_EQ(reader.errorText(), QStringLiteral("Cannot read qint64 by index 0"));
    EXPECT_FALSE(reader.hasNext());
    EXPECT_EQ(reader.toString(),
              QStringLiteral("ArgReader[m_args=ArgList[Int32:5, String[abc]], m_nextIndex=0, "
                             "m_errorText=Cannot read qint64 by index 0]"));

    ArgList one;
    one.appendInt32(1);
    ArgReader pastEnd(one);
    EXPECT_EQ(pastEnd.nextInt32(), 1);
    // Running off the end is reported in the same words as a type mismatch, with the index equal
    // to the list size.
    EXPECT_EQ(pastEnd.nextInt32(), 0);
    EXPECT_EQ(pastEnd.errorText(), QStringLiteral("Cannot read qint32 by index 1"));
}

// A skip passes over an item of any type, sets no error at the end and does nothing after an error.
TEST(SerializationArgReaderTest, SkipPassesOverOneItem)
{
    const ArgList list = example();
    ArgReader reader(list);
    reader.skipNext();
    EXPECT_EQ(reader.nextString(), QStringLiteral("abc"));
    // The index is already 2, the size of the list. The error text below still says index 2, so a
    // skip at the end does not advance the index either.
    reader.skipNext();
    EXPECT_FALSE(reader.hasError());
    EXPECT_EQ(reader.nextInt32(), 0);
    EXPECT_EQ(reader.errorText(), QStringLiteral("Cannot read qint32 by index 2"));

    ArgReader failed(list);
    EXPECT_EQ(failed.nextString(), QString());
    // The index stays at 0 in the text below, so a skip cannot step over the item that caused the
    // error.
    failed.skipNext();
    EXPECT_EQ(failed.toString(), QStringLiteral("ArgReader[m_args=ArgList[Int32:5, String[abc]], m_nextIndex=0, "
                                                "m_errorText=Cannot read QString by index 0]"));
}

TEST(SerializationArgReaderTest, OverBytes)
{
    ArgReader good(example().data());
    EXPECT_EQ(good.nextInt32(), 5);
    EXPECT_EQ(good.nextString(), QStringLiteral("abc"));
    EXPECT_FALSE(good.hasNext());
    EXPECT_FALSE(good.hasError());
    EXPECT_EQ(good.toString(), QStringLiteral("ArgReader[m_args=ArgList[Int32:5, String[abc]], "
                                              "m_nextIndex=2, m_errorText=]"));

    // Parsing happens in the constructor, so the error exists before any read. The failed nextBool
    // after it must not replace the text, and the list is left empty.
    ArgReader broken(hex("01"));
    EXPECT_EQ(broken.errorText(), QStringLiteral("Cannot create ArgList from QByteArray"));
    EXPECT_FALSE(broken.nextBool());
    EXPECT_EQ(broken.errorText(), QStringLiteral("Cannot create ArgList from QByteArray"));
    EXPECT_EQ(broken.toString(), QStringLiteral("ArgReader[m_args=ArgList[], m_nextIndex=0, "
                                                "m_errorText=Cannot create ArgList from QByteArray]"));

    // Braces are required: with parentheses this line would declare a function taking a function,
    // not an object. Empty bytes are a valid empty list, so there is no error until the first
    // read.
    ArgReader empty{QByteArray()};
    EXPECT_FALSE(empty.hasError());
    EXPECT_FALSE(empty.hasNext());
    EXPECT_EQ(empty.nextInt32(), 0);
    EXPECT_EQ(empty.errorText(), QStringLiteral("Cannot read qint32 by index 0"));
}
