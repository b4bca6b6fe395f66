/*
 * Pins the byte form of ArgList and its handling of bad input. An item is a one-byte type tag and
 * its value, with multi-byte numbers least significant byte first; variable-length items put a
 * four-byte count or length in front. Appenders build such bytes, fromByteArray() leaves the
 * output list alone unless the whole message is valid, and getters then read by index, succeeding
 * just for the exact type. A nested list is itself such a run of bytes, held to MaxNestingDepth
 * levels both when parsed and when appended.
 */
#include "ArgList.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::toHex;

namespace {

// A list whose nested lists go `depth` levels down, the innermost holding one Int8.
QByteArray nestedBytes(int depth)
{
    QByteArray bytes = hex("02 01");
    // Wraps from the inside out, so each length is the size of what has been built so far. Depth 1
    // gives 16 02 00 00 00 02 01; each level adds five bytes, making 5 * depth + 2 in total.
    for (int i = 0; i < depth; ++i) {
        QByteArray wrapped = hex("16");
        const qint32 length = qint32(bytes.size());
        wrapped.append(reinterpret_cast<const char*>(&length), 4);
        bytes = wrapped + bytes;
    }
    return bytes;
}

ArgList parsed(const QByteArray& bytes)
{
    ArgList list;
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a list;
    // after a failure the test goes on with whatever the list then holds.
    EXPECT_TRUE(ArgList::fromByteArray(bytes, &list)) << toHex(bytes).toStdString();
    return list;
}

// Known content for output lists: a refused call must leave these bytes and both items in place,
// and an accepted one must replace them.
ArgList sentinel()
{
    ArgList list;
    list.appendString(QStringLiteral("keep"));
    list.appendInt8(9);
    return list;
}

}  // namespace

TEST(SerializationArgListTest, AppendersWriteTheByteForm)
{
    ArgList inner;
    inner.appendInt8(1);
    // The count of a number list or StringList is in elements, but the length of a string or
    // nested list is in bytes: two é give 4, and a list holding one Int8 gives 2. In a StringList
    // each string carries a length of its own, so a null string still takes four zero bytes.
    const struct
    {
        const char* name;
        std::function<void(ArgList&)> append;
        const char* bytes;
    } cases[] = {
        {"Bool true", [](ArgList& l) { l.appendBool(true); }, "01 01"},
        {"Bool false", [](ArgList& l) { l.appendBool(false); }, "01 00"},
        {"Int8", [](ArgList& l) { l.appendInt8(-3); }, "02 FD"},
        {"Int16", [](ArgList& l) { l.appendInt16(-2); }, "04 FE FF"},
        {"UInt16", [](ArgList& l) { l.appendUInt16(258); }, "05 02 01"},
        {"Int32", [](ArgList& l) { l.appendInt32(-2); }, "06 FE FF FF FF"},
        {"UInt32", [](ArgList& l) { l.appendUInt32(0x01020304); }, "07 04 03 02 01"},
        {"Int64", [](ArgList& l) { l.appendInt64(0x0102030405060708); }, "08 08 07 06 05 04 03 02 01"},
        {"Double", [](ArgList& l) { l.appendDouble(1.0); }, "0B 00 00 00 00 00 00 F0 3F"},
        {"Int8List", [](ArgList& l) { l.appendInt8List({1, -1}); }, "0C 02 00 00 00 01 FF"},
        {"Int16List", [](ArgList& l) { l.appendInt16List({1, -2}); }, "0E 02 00 00 00 01 00 FE FF"},
        {"Int64List", [](ArgList& l) { l.appendInt64List(QList<qint64>{1, 3}); },
         "12 02 00 00 00 01 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00"},
        {"Int64List from a set", [](ArgList& l) { l.appendInt64List(FlatSet<qint64>{3, 1, 3}); },
         "12 02 00 00 00 01 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00"},
        {"empty Int64List", [](ArgList& l) { l.appendInt64List(QList<qint64>{}); }, "12 00 00 00 00"},
        {"ByteArray", [](ArgList& l) { l.appendByteArray("ab"); }, "18 02 00 00 00 61 62"},
        {"null String", [](ArgList& l) { l.appendString(QString()); }, "1A 00 00 00 00"},
        {"non-ASCII String counts UTF-8 bytes", [](ArgList& l) { l.appendString(QStringLiteral("\u00e9\u00e9")); },
         "1A 04 00 00 00 C3 A9 C3 A9"},
        {"StringList", [](ArgList& l) { l.appendStringList({QStringLiteral("a"), QString()}); },
         "1B 02 00 00 00 01 00 00 00 61 00 00 00 00"},
        {"Size", [](ArgList& l) { l.appendSize(QSize(3, 4)); }, "1E 03 00 00 00 04 00 00 00"},
        {"nested ArgList", [&](ArgList& l) { l.appendArgList(inner); }, "16 02 00 00 00 02 01"},
        {"empty nested ArgList", [](ArgList& l) { l.appendArgList(ArgList()); }, "16 00 00 00 00"},
        {"Int32 5 and String abc",
         [](ArgList& l) {
             l.appendInt32(5);
             l.appendString(QStringLiteral("abc"));
         },
         "06 05 00 00 00 1A 03 00 00 00 61 62 63"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArgList list;
        c.append(list);
        EXPECT_EQ(toHex(list.data()), toHex(hex(c.bytes)));
        const ArgList back = parsed(list.data());
        EXPECT_EQ(back.size(), list.size());
    }
}

TEST(SerializationArgListTest, AppendingAListToItselfNestsItsFormerContent)
{
    ArgList list;
    list.appendInt8(7);
    // Source and target are the same object here: the nested part must be the content from before
    // the call, or its length would cover bytes of the new item. The former 02 07 ends up as item
    // 1 behind 16 02 00 00 00.
    list.appendArgList(list);
    EXPECT_EQ(toHex(list.data()), toHex(hex("02 07 16 02 00 00 00 02 07")));
    ArgList inner;
    ASSERT_TRUE(list.getArgList(1, &inner));
    EXPECT_EQ(toHex(inner.data()), toHex(hex("02 07")));
}

// One item of every accepted type, read through every getter: each getter reads only its own
// type, and reads it right.
TEST(SerializationArgListTest, EachGetterReadsOnlyItsOwnType)
{
    // The order fixes the indexes used below, from 0 for Bool to 27 for Rect. UInt8, UInt64,
    // Float, Point and Rect, at 2, 8, 9, 25 and 27, serve here as foreign types that the getters
    // under test must refuse.
    const QByteArray bytes = hex(
        "01 05"                                      // Bool (non-zero reads as true)
        "02 FD"                                      // Int8 -3
        "03 FD"                                      // UInt8 253
        "04 FE FF"                                   // Int16 -2
        "05 FE FF"                                   // UInt16 65534
        "06 FE FF FF FF"                             // Int32 -2
        "07 FE FF FF FF"                             // UInt32
        "08 FE FF FF FF FF FF FF FF"                 // Int64 -2
        "09 FE FF FF FF FF FF FF FF"                 // UInt64
        "0A 00 00 C0 3F"                             // Float 1.5
        "0B 00 00 00 00 00 00 E0 3F"                 // Double 0.5
        "0C 02 00 00 00 01 FF"                       // Int8List
        "0D 02 00 00 00 01 FF"                       // UInt8List
        "0E 01 00 00 00 FF FF"                       // Int16List
        "0F 01 00 00 00 FF FF"                       // UInt16List
        "10 01 00 00 00 FF FF FF FF"                 // Int32List
        "11 01 00 00 00 FF FF FF FF"                 // UInt32List
        "12 01 00 00 00 FF FF FF FF FF FF FF FF"     // Int64List
        "13 01 00 00 00 FF FF FF FF FF FF FF FF"     // UInt64List
        "14 01 00 00 00 00 00 20 C0"                 // FloatList -2.5
        "15 01 00 00 00 00 00 00 00 00 00 04 C0"     // DoubleList -2.5
        "16 02 00 00 00 02 01"                       // ArgList (Int8 1)
        "18 02 00 00 00 00 FF"                       // ByteArray
        "1A 02 00 00 00 C3 A9"                       // String
        "1B 02 00 00 00 01 00 00 00 61 00 00 00 00"  // StringList
        "1C 01 00 00 00 02 00 00 00"                 // Point
        "1E 03 00 00 00 04 00 00 00"                 // Size
        "22 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00");  // Rect
    const ArgList list = parsed(bytes);
    ASSERT_EQ(list.size(), 28);

    // Tries one getter on each index and on the two just outside, -1 and size(). The call must
    // succeed at ownIndex alone and elsewhere leave the value as it was. The type of expected also
    // picks the type the getter writes to, so the casts below matter: qint8(-3) makes value a
    // qint8.
    const auto check = [&](auto getter, auto expected, qint64 ownIndex) {
        for (qint64 i = -1; i <= list.size(); ++i) {
            decltype(expected) value{};
            const decltype(expected) untouched = value;
            const bool ok = getter(i, &value);
            EXPECT_EQ(ok, i == ownIndex) << "index " << i << " own " << ownIndex;
            EXPECT_EQ(value, ok ? expected : untouched) << "index " << i;
        }
    };
#define GETTER(name) [&](qint64 i, auto* v) { return list.name(i, v); }
    check(GETTER(getBool), true, 0);
    check(GETTER(getInt8), qint8(-3), 1);
    check(GETTER(getInt16), qint16(-2), 3);
    check(GETTER(getUInt16), quint16(65534), 4);
    check(GETTER(getInt32), qint32(-2), 5);
    check(GETTER(getUInt32), quint32(0xFFFFFFFE), 6);
    check(GETTER(getInt64), qint64(-2), 7);
    check(GETTER(getDouble), 0.5, 10);
    check(GETTER(getInt8List), QList<qint8>{1, -1}, 11);
    check(GETTER(getUInt8List), QList<quint8>{1, 255}, 12);
    check(GETTER(getInt16List), QList<qint16>{-1}, 13);
    check(GETTER(getUInt16List), QList<quint16>{65535}, 14);
    check(GETTER(getInt32List), QList<qint32>{-1}, 15);
    check(GETTER(getUInt32List), QList<quint32>{0xFFFFFFFF}, 16);
    check(GETTER(getInt64List), QList<qint64>{-1}, 17);
    check(GETTER(getUInt64List), QList<quint64>{~quint64(0)}, 18);
    check(GETTER(getFloatList), QList<float>{-2.5f}, 19);
    check(GETTER(getDoubleList), QList<double>{-2.5}, 20);
    check(GETTER(getByteArray), hex("00 FF"), 22);
    check(GETTER(getString), QStringLiteral("\u00e9"), 23);
    check(GETTER(getStringList), (QList<QString>{QStringLiteral("a"), QString()}), 24);
    check(GETTER(getSize), QSize(3, 4), 26);
#undef GETTER

    ArgList nested = sentinel();
    EXPECT_FALSE(list.getArgList(20, &nested));
    EXPECT_EQ(nested.data(), sentinel().data());
    ASSERT_TRUE(list.getArgList(21, &nested));
    EXPECT_EQ(toHex(nested.data()), toHex(hex("02 01")));
}

TEST(SerializationArgListTest, ExampleListReadsByIndexOnly)
{
    const ArgList list = parsed(hex("06 05 00 00 00 1A 03 00 00 00 61 62 63"));
    ASSERT_EQ(list.size(), 2);
    qint32 number = 0;
    QString text;
    EXPECT_TRUE(list.getInt32(0, &number));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(list.getString(1, &text));
    EXPECT_EQ(text, QStringLiteral("abc"));
    // An Int32 is not widened: getInt64 refuses it although 5 would fit, and 42 survives.
    qint64 wide = 42;
    EXPECT_FALSE(list.getInt64(0, &wide));
    EXPECT_EQ(wide, 42);
    EXPECT_FALSE(list.getString(0, &text));
    EXPECT_FALSE(list.getInt32(2, &number));
    EXPECT_FALSE(list.getInt32(-1, &number));
    EXPECT_EQ(number, 5);
}

TEST(SerializationArgListTest, AcceptsCompleteInputAndSharesIt)
{
    // A StringList with count -1 is read as empty, so the 02 01 behind it is a separate Int8 item,
    // giving two items. The next test shows negative counts or lengths refused for number lists,
    // byte arrays, strings and nested lists.
    const struct
    {
        const char* name;
        const char* bytes;
        qint64 items;
    } cases[] = {
        {"empty input", "", 0},
        {"string list with count zero", "1B 00 00 00 00", 1},
        {"string list with negative count holds no strings", "1B FF FF FF FF 02 01", 2},
        {"empty byte array and string", "18 00 00 00 00 1A 00 00 00 00", 2},
        {"empty nested list", "16 00 00 00 00", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = hex(c.bytes);
        ArgList list = sentinel();
        ASSERT_TRUE(ArgList::fromByteArray(bytes, &list));
        EXPECT_EQ(list.size(), c.items);
        EXPECT_EQ(list.data(), bytes);
        if (!bytes.isEmpty()) {
            // Equal pointers show that the list shares the caller's buffer instead of copying the
            // message. Without bytes there is nothing to share, so empty input is left out.
            EXPECT_EQ(list.data().constData(), bytes.constData());
        }
    }
    QList<QString> strings{QStringLiteral("x")};
    EXPECT_TRUE(parsed(hex("1B FF FF FF FF")).getStringList(0, &strings));
    EXPECT_TRUE(strings.isEmpty());
}

TEST(SerializationArgListTest, RejectsMalformedInputAndKeepsTheOutput)
{
    // Names give tags in decimal, the bytes in hex: 17 is 23. Counts near 2^31 must be compared
    // with the remaining bytes without overflow: 2147483647 Int64 elements would need 17179869176
    // bytes. For nested lists the inner length is the limit, so the lone 01 inside 16 01 00 00 00
    // 01 is incomplete even though the outer list goes on with 02 01.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"lone Bool tag", hex("01")},
        {"trailing byte after a valid list", hex("06 05 00 00 00 01 01 07")},
        {"tag 0", hex("00 00")},
        {"tag 23 BitArray", hex("17 00 00 00 00")},
        {"tag 25 ByteArrayList", hex("19 00 00 00 00")},
        {"tag 29 PointF", hex("1D 00 00 00 00 00 00 00 00")},
        {"tag 31 SizeF", hex("1F 00 00 00 00 00 00 00 00")},
        {"tag 32 Line", hex("20 00 00 00 00 00 00 00 00")},
        {"tag 33 LineF", hex("21 00 00 00 00 00 00 00 00")},
        {"tag 35 RectF", hex("23 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")},
        {"tag 36", hex("24 00 00 00 00")},
        {"tag 127", hex("7F 00")},
        {"tag 128", hex("80 00")},
        {"tag 255", hex("FF 00")},
        {"truncated Int32", hex("06 05 00 00")},
        {"truncated Rect", hex("22 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00")},
        {"truncated count", hex("0C 01 00 00")},
        {"count beyond the data", hex("12 02 00 00 00 01 00 00 00 00 00 00 00")},
        {"count near 2^31", hex("12 FF FF FF 7F 01 00 00 00 00 00 00 00")},
        {"byte array length near 2^31", hex("18 FF FF FF 7F 00")},
        {"string list count near 2^31", hex("1B FF FF FF 7F 00 00 00 00")},
        {"negative Int8List count", hex("0C FF FF FF FF")},
        {"negative DoubleList count", hex("15 00 00 00 80")},
        {"negative byte array length", hex("18 FF FF FF FF")},
        {"negative string length", hex("1A FE FF FF FF 61")},
        {"negative nested list length", hex("16 FF FF FF FF")},
        {"negative string element length", hex("1B 01 00 00 00 FF FF FF FF")},
        {"truncated string element header", hex("1B 01 00 00 00 02 00")},
        {"truncated string element", hex("1B 01 00 00 00 02 00 00 00 61")},
        {"truncated nested list header", hex("16 01 00")},
        {"nested list longer than the input", hex("16 05 00 00 00 02 01")},
        {"nested list with a truncated item", hex("16 01 00 00 00 01 02 01")},
        {"nested list with an invalid tag", hex("16 02 00 00 00 00 00 02 01")},
        {"nested list with a trailing byte", hex("16 03 00 00 00 02 01 02")},
        {"nesting deeper than the bound", nestedBytes(ArgList::MaxNestingDepth + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArgList list = sentinel();
        EXPECT_FALSE(ArgList::fromByteArray(c.bytes, &list));
        // Bytes, item count and a read by index are all checked, since a parser that filled the
        // output as it went could damage any of them before meeting the error.
        EXPECT_EQ(list.data(), sentinel().data());
        EXPECT_EQ(list.size(), 2);
        QString text;
        EXPECT_TRUE(list.getString(0, &text));
    }
}

TEST(SerializationArgListTest, RemovalKeepsTheOtherItemsReadable)
{
    ArgList list;
    list.appendInt32(1);
    list.appendString(QStringLiteral("middle"));
    list.appendInt64(3);
    // The Int32 takes 5 bytes and the String 11, so the Int64 moves from offset 16 to 5. Lookup by
    // index must follow that move, or getInt64(1) would read the wrong bytes.
    ASSERT_TRUE(list.removeAt(1));
    ArgList expected;
    expected.appendInt32(1);
    expected.appendInt64(3);
    EXPECT_EQ(toHex(list.data()), toHex(expected.data()));
    ASSERT_EQ(list.size(), 2);
    qint32 first = 0;
    qint64 third = 0;
    EXPECT_TRUE(list.getInt32(0, &first));
    EXPECT_TRUE(list.getInt64(1, &third));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 3);

    EXPECT_FALSE(list.removeAt(2));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_TRUE(list.removeLast());
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(list.data().isEmpty());
    EXPECT_FALSE(list.removeLast());

    list.appendInt8(1);
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(list.data().isEmpty());
}

TEST(SerializationArgListTest, CopiesAreIndependent)
{
    ArgList a;
    a.appendInt8(1);
    ArgList b = a;
    // b starts with a's content; growing it must detach it from a, whose bytes and item count stay
    // as they were.
    b.appendInt8(2);
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(toHex(a.data()), toHex(hex("02 01")));
    EXPECT_EQ(b.size(), 2);
}

TEST(SerializationArgListTest, NestingIsBoundedAndTheBoundHoldsOnASmallStack)
{
    // 256 KiB: a fraction of the 8 MiB that threads get by default.
    constexpr uint kStackSize = 256 * 1024;
    bool deepestParsed = false;
    bool tooDeepRefused = false;
    int levelsRead = 0;
    QString text;
    // The lambda records its results in locals captured by reference, which are checked after the
    // thread ends; those locals must therefore outlive the thread.
    QThread* thread = QThread::create([&] {
        ArgList list;
        deepestParsed = ArgList::fromByteArray(nestedBytes(ArgList::MaxNestingDepth), &list);
        ArgList refused;
        tooDeepRefused = !ArgList::fromByteArray(nestedBytes(ArgList::MaxNestingDepth + 1), &refused);
        text = list.toString();
        ArgList inner;
        // Each round goes one level down. The innermost list has an Int8 at index 0, so getArgList
        // fails there and ends the loop with levelsRead equal to the depth.
        while (list.getArgList(0, &inner)) {
            list = inner;
            ++levelsRead;
        }
    });
    // The stack size has to be set before start() to apply to this run.
    thread->setStackSize(kStackSize);
    thread->start();
    // Destroying a QThread that still runs ends the program, so the delete below must be reached
    // after a successful wait, which ASSERT ensures.
    ASSERT_TRUE(thread->wait(30000));
    delete thread;
    EXPECT_TRUE(deepestParsed);
    EXPECT_TRUE(tooDeepRefused);
    EXPECT_EQ(levelsRead, ArgList::MaxNestingDepth);
    // The outer list adds a bracket pair of its own to those of the nested levels, hence the + 1.
    EXPECT_EQ(text, QStringLiteral("ArgList[").repeated(ArgList::MaxNestingDepth + 1)
                        + QStringLiteral("Int8:1") + QStringLiteral("]").repeated(ArgList::MaxNestingDepth + 1));
}

TEST(SerializationArgListTest, AppendingAListThatWouldNestTooDeepStoresAnEmptyOne)
{
    ArgList deepest;
    // deepest has MaxNestingDepth - 1 levels inside it, so outer, which adds one, sits exactly on
    // the bound and is still stored whole.
    ASSERT_TRUE(ArgList::fromByteArray(nestedBytes(ArgList::MaxNestingDepth - 1), &deepest));
    ArgList outer;
    outer.appendArgList(deepest);
    EXPECT_EQ(outer.data().size(), deepest.data().size() + 5);

    test_support::LogCapture log;
    ArgList tooDeep;
    tooDeep.appendInt8(1);
    tooDeep.appendArgList(outer);
    tooDeep.appendInt8(2);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral(
                  "Cannot store an ArgList nested deeper than 64 levels; an empty one is stored instead")});
    // The refused list leaves an empty item at index 1, so the Int8 with value 2 keeps index 2 and
    // the result can still be parsed.
    EXPECT_EQ(toHex(tooDeep.data()), toHex(hex("02 01 16 00 00 00 00 02 02")));
    EXPECT_EQ(parsed(tooDeep.data()).size(), 3);
}

// A container of 2^31 or more elements cannot be counted in the format; the item is kept, empty,
// so later items keep their indexes and the list stays readable. The 2 GiB array is never
// touched, so this costs address space only.
TEST(SerializationArgListTest, ContainerTooLargeForTheFormatIsStoredEmpty)
{
    // The cast comes first so that 2147483647 + 1 is computed in qsizetype and does not overflow a
    // 32-bit int.
    const QByteArray huge(qsizetype(ArgList::MaxItemCount) + 1, Qt::Uninitialized);
    test_support::LogCapture log;
    ArgList list;
    list.appendByteArray(huge);
    list.appendInt8(5);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Cannot store ByteArray of size 2147483648 in an ArgList "
                                         "item (the limit is 2147483647); an empty one is stored instead")});
    EXPECT_EQ(toHex(list.data()), toHex(hex("18 00 00 00 00 02 05")));
    EXPECT_EQ(parsed(list.data()).size(), 2);
}
