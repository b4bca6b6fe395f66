/*
 * Pins how ArgList and its helper turn items into log text, and how much they may print and copy.
 * Several limits work together: long number lists lose their middle, strings stop at
 * TextMaxStringBytes, lists at TextMaxItems, and one TextBudget is shared by all nesting levels.
 * Cuts of strings and items state how much was left out. The later tests build large or deep
 * messages by hand, and one of them uses the /proc readers to measure memory.
 */
#include "ArgList.h"
#include "ArgListToStringHelper.h"
#include "TestUtil.h"

#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using serialization_impl::ArgListToStringHelper;
using test_support::hex;

TEST(SerializationArgTypeTest, NamesAndFromInt)
{
    // Values run from 0, Invalid, to 35, RectF, so the 36 include Invalid.
    EXPECT_EQ(ArgType::all().size(), 36);
    EXPECT_EQ(ArgType(ArgType::Invalid).name(), QStringLiteral("Invalid"));
    EXPECT_EQ(ArgType(ArgType::UInt64List).name(), QStringLiteral("UInt64List"));
    EXPECT_EQ(ArgType(ArgType::ByteArrayList).name(), QStringLiteral("ByteArrayList"));
    EXPECT_EQ(ArgType(ArgType::RectF).name(), QStringLiteral("RectF"));
    EXPECT_EQ(ArgType(static_cast<ArgType::Value>(200)).name(), QStringLiteral("200"));
    const struct
    {
        // 257 would become 1, Bool, if it were cut to eight bits before the range check, so
        // fromInt must look at the whole int.
        int value;
        ArgType::Value expected;
    } cases[] = {{0, ArgType::Invalid}, {1, ArgType::Bool},   {22, ArgType::ArgList},
                 {35, ArgType::RectF},  {36, ArgType::Invalid}, {-1, ArgType::Invalid},
                 {256 + 1, ArgType::Invalid}};
    for (const auto& c : cases)
        EXPECT_EQ(ArgType::fromInt(c.value).value(), c.expected) << c.value;
}

TEST(SerializationArgListTextTest, RendersEveryItemType)
{
    // Seven elements print whole; from eight on, the first three and last three stay around "..",
    // with the true count in front. String and StringList show no count. Byte array elements are
    // read as signed, so FF prints as -1, and doubles keep six significant digits: 1234567 gives
    // 1.23457e+06. Texts are not quoted, so the two strings a and "b, c" look like three.
    const struct
    {
        const char* name;
        std::function<ArgList()> list;
        const char* text;
    } cases[] = {
        {"empty", [] { return ArgList(); }, "ArgList[]"},
        {"example",
         [] {
             ArgList l;
             l.appendInt32(5);
             l.appendString(QStringLiteral("abc"));
             return l;
         },
         "ArgList[Int32:5, String[abc]]"},
        {"bool, elided list and nested size",
         [] {
             ArgList inner;
             inner.appendSize(QSize(3, 4));
             ArgList l;
             l.appendBool(true);
             l.appendInt64List(QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
             l.appendArgList(inner);
             return l;
         },
         "ArgList[Bool:true, Int64List(10)[1, 2, 3 .. 8, 9, 10], ArgList[Size[3, 4]]]"},
        {"seven elements shown whole, eight elided",
         [] {
             ArgList l;
             l.appendInt8List({0, 1, 2, 3, 4, 5, 6});
             l.appendInt8List({0, 1, 2, 3, 4, 5, 6, 7});
             return l;
         },
         "ArgList[Int8List(7)[0, 1, 2, 3, 4, 5, 6], Int8List(8)[0, 1, 2 .. 5, 6, 7]]"},
        {"byte array of twelve bytes",
         [] {
             ArgList l;
             l.appendByteArray(hex("00 01 02 03 04 05 06 07 08 09 0A FF"));
             return l;
         },
         "ArgList[ByteArray(12)[0, 1, 2 .. 9, 10, -1]]"},
        {"empty texts",
         [] {
             ArgList l;
             l.appendString(QString());
             l.appendStringList({});
             l.appendStringList({QStringLiteral("a"), QStringLiteral("b, c")});
             l.appendInt16List({});
             return l;
         },
         "ArgList[String[], StringList[], StringList[a, b, c], Int16List(0)[]]"},
        {"written scalars",
         [] {
             ArgList l;
             l.appendBool(false);
             l.appendInt8(-3);
             l.appendInt16(-300);
             l.appendUInt16(65535);
             l.appendUInt32(4294967295u);
             // The literal 9223372036854775808 does not fit a signed 64-bit type, so the minimum
             // is written as a subtraction.
             l.appendInt64(-9223372036854775807LL - 1);
             l.appendDouble(0.5);
             l.appendDouble(1234567);
             return l;
         },
         "ArgList[Bool:false, Int8:-3, Int16:-300, UInt16:65535, UInt32:4294967295, "
         "Int64:-9223372036854775808, Double:0.5, Double:1.23457e+06]"},
        {"types only peers write",
         [] {
             ArgList l;
             EXPECT_TRUE(ArgList::fromByteArray(
                 hex("03 FD"
                     "09 FF FF FF FF FF FF FF FF"
                     "0A 00 00 C0 3F"
                     "1C 01 00 00 00 FE FF FF FF"
                     "22 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"
                     "0D 01 00 00 00 FF"
                     "0F 01 00 00 00 FF FF"
                     "10 01 00 00 00 FF FF FF FF"
                     "11 01 00 00 00 FF FF FF FF"
                     "13 01 00 00 00 FF FF FF FF FF FF FF FF"
                     "14 02 00 00 00 00 00 C0 3F 00 00 20 C0"
                     "15 01 00 00 00 00 00 00 00 00 00 04 C0"),
                 &l));
             return l;
         },
         "ArgList[UInt8:253, UInt64:18446744073709551615, Float:1.5, Point[1, -2], "
         "Rect[1, 2, 3x4], UInt8List(1)[255], UInt16List(1)[65535], Int32List(1)[-1], "
         "UInt32List(1)[4294967295], UInt64List(1)[18446744073709551615], "
         "FloatList(2)[1.5, -2.5], DoubleList(1)[-2.5]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list().toString(), QString::fromUtf8(c.text));
    }
}

TEST(SerializationArgListTextTest, HelperTexts)
{
    EXPECT_EQ(ArgListToStringHelper::toStringByteArray(hex("01 FF 7F")),
              QStringLiteral("ByteArray(3)[1, -1, 127]"));
    EXPECT_EQ(ArgListToStringHelper::toStringInt8List({1, -1, 127}),
              QStringLiteral("Int8List(3)[1, -1, 127]"));
    EXPECT_EQ(ArgListToStringHelper::toStringInt64List({}), QStringLiteral("Int64List(0)[]"));
    // Eight elements is the first size that gets elided; ~0 is 2^64 - 1 and must not print as -1.
    EXPECT_EQ(ArgListToStringHelper::toStringUInt64List({1, 2, 3, 4, 5, 6, 7, ~quint64(0)}),
              QStringLiteral("UInt64List(8)[1, 2, 3 .. 6, 7, 18446744073709551615]"));
    EXPECT_EQ(ArgListToStringHelper::toStringDoubleList({1.0 / 3, 1e-7}),
              QStringLiteral("DoubleList(2)[0.333333, 1e-07]"));
}

namespace {

// The peak resident size of this process in KiB, restarted from the current size by the reset,
// so that what ran before in the same process does not hide a rise.
bool resetPeakResidentSize()
{
    // On Linux, writing 5 here sets the peak back to the current resident size. Where the file
    // cannot be opened for writing, the result is false and the memory test is skipped.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

qint64 peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report size 0, so the content is read in one go. A line such as "VmHWM:
    // 12345 kB" loses its six-character label and the blanks around the rest, and the first word,
    // 12345, is the result; -1 stands for no value.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void appendLength(QByteArray* bytes, qint32 length)
{
    char field[4];
    qToLittleEndian<qint32>(length, field);
    bytes->append(field, 4);
}

}  // namespace

// A peer's message of nested lists around one large byte array must not cost its size once per
// level when it is logged.
TEST(SerializationArgListTextTest, NestedListsRenderWithoutCopyingTheirBytes)
{
    constexpr int kPayload = 1 << 20;
    constexpr int kDepth = ArgList::MaxNestingDepth;
    // One buffer, built in place, so that no memory freed while building is reused while rendering.
    QByteArray bytes;
    bytes.reserve(kDepth * 5 + 5 + kPayload);
    for (int level = 0; level < kDepth; ++level) {
        bytes.append(char(ArgType::ArgList));
        // Headers are written from the outside in, so each length must be worked out ahead: the
        // headers still to come at 5 bytes each, the byte array's own 5, and the payload. At the
        // innermost level that is 0 * 5 + 5 + 1048576 = 1048581.
        appendLength(&bytes, (kDepth - level - 1) * 5 + 5 + kPayload);
    }
    bytes.append(char(ArgType::ByteArray));
    appendLength(&bytes, kPayload);
    bytes.append(kPayload, char(1));
    ArgList list;
    ASSERT_TRUE(ArgList::fromByteArray(bytes, &list));

    if (!resetPeakResidentSize() || peakResidentKib() < 0)
        GTEST_SKIP() << "the peak resident size cannot be measured here";
    // Right after the reset the peak is close to the current size, so the later difference is the
    // extra memory toString() needed at its highest point.
    const qint64 before = peakResidentKib();
    const QString text = list.toString();
    const qint64 risenKib = peakResidentKib() - before;

    EXPECT_EQ(text, QString(QStringLiteral("ArgList[")).repeated(kDepth + 1)
                        + QStringLiteral("ByteArray(1048576)[1, 1, 1 .. 1, 1, 1]")
                        + QString(QLatin1Char(']')).repeated(kDepth + 1));
    // One copy of the byte array is rendered; a copy of every level would be 64 MiB.
    EXPECT_LT(risenKib, 16 * 1024);
}

TEST(SerializationArgListTextTest, LongItemsAreCutAndTheCutsSayWhatWasLeftOut)
{
    const QString a256(ArgList::TextMaxStringBytes, QLatin1Char('a'));
    const QString bools64 = QStringLiteral("Bool:true, ").repeated(ArgList::TextMaxItems);
    const struct
    {
        const char* name;
        std::function<ArgList()> list;
        QString text;
        // Indexes of items whose content must stay out of the text; the string and the byte array
        // show their size instead.
        FlatSet<qint64> hidden = {};
    } cases[] = {
        {"string of exactly the bound",
         [&] {
             ArgList l;
             l.appendString(a256);
             return l;
         },
         QStringLiteral("ArgList[String[") + a256 + QStringLiteral("]]")},
        {"longer string",
         [&] {
             ArgList l;
             l.appendString(a256 + QStringLiteral("bcd"));
             return l;
         },
         QStringLiteral("ArgList[String[") + a256 + QStringLiteral(" ... 3 more bytes]]")},
        {"cut falls inside a two-byte character",
         [&] {
             ArgList l;
             // 255 letters, a two-byte character and z make 258 bytes. Cutting at 256 would split
             // the character, so the cut moves back to 255 and 3 bytes are reported.
             l.appendString(a256.left(255) + QStringLiteral("\u00e9z"));
             return l;
         },
         QStringLiteral("ArgList[String[") + a256.left(255) + QStringLiteral(" ... 3 more bytes]]")},
        {"items beyond the bound",
         [] {
             ArgList l;
             for (int i = 0; i < ArgList::TextMaxItems + 36; ++i)
                 l.appendBool(true);
             return l;
         },
         QStringLiteral("ArgList[") + bools64 + QStringLiteral("... 36 more items]")},
        {"string list beyond the bound, its strings cut",
         [&] {
             ArgList l;
             QList<QString> strings(ArgList::TextMaxItems + 2, QStringLiteral("s"));
             // This string has 257 bytes, so it is cut by one; it still counts as one of the
             // TextMaxItems strings shown, which leaves TextMaxItems - 1 short ones and 2 unshown.
             strings[0] = a256 + QLatin1Char('!');
             l.appendStringList(strings);
             return l;
         },
         QStringLiteral("ArgList[StringList[") + a256 + QStringLiteral(" ... 1 more bytes, ")
             + QStringLiteral("s, ").repeated(ArgList::TextMaxItems - 1) + QStringLiteral("... 2 more items]]")},
        {"hidden items show their size only",
         [] {
             ArgList l;
             l.appendString(QStringLiteral("secret"));
             l.appendInt64(7);
             l.appendByteArray("key");
             return l;
         },
         QStringLiteral("ArgList[String.size()=6, Int64:7, ByteArray.size()=3]"),
         {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list().toString(c.hidden), c.text);
    }
}

namespace {

QByteArray listOfStrings(int count, const QString& text)
{
    ArgList l;
    for (int i = 0; i < count; ++i)
        l.appendString(text);
    return l.data();
}

}  // namespace

// Nested lists share one budget: however a peer nests and repeats long strings, the line stays
// within the budget plus one item and the closing marks.
TEST(SerializationArgListTextTest, OneBudgetBoundsTheWholeLine)
{
    // 200 bytes stay under the string limit and 60 items under TextMaxItems, so in this test it is
    // the budget that cuts.
    const QString s200(200, QLatin1Char('x'));
    ArgList wide;
    ASSERT_TRUE(ArgList::fromByteArray(listOfStrings(60, s200), &wide));
    ArgList nested;
    for (int i = 0; i < 60; ++i)
        nested.appendArgList(wide);
    ArgList deep = wide;
    // Each round puts the list so far in front of another wide one. The deepest list is therefore
    // rendered first and uses up the budget, and the levels above must still close and report
    // their second item as left out.
    for (int level = 1; level < ArgList::MaxNestingDepth; ++level) {
        ArgList outer;
        outer.appendArgList(deep);
        outer.appendArgList(wide);
        deep = outer;
    }
    for (const ArgList* list : {&wide, &nested, &deep}) {
        const QString text = list->toString();
        EXPECT_GT(text.size(), ArgList::TextBudget);
        // The item being written when the budget runs out may still finish, adding up to
        // TextMaxStringBytes; 40 characters per level leave room for the closing brackets and the
        // "more items" notes.
        EXPECT_LT(text.size(), ArgList::TextBudget + ArgList::TextMaxStringBytes + 40 * ArgList::MaxNestingDepth);
        EXPECT_TRUE(text.contains(QStringLiteral(" more items]"))) << text.right(200).toStdString();
    }
    // The first inner list already spends the budget, so the other 59 of the 60 are just counted.
    EXPECT_TRUE(nested.toString().endsWith(QStringLiteral(" more items], ... 59 more items]")));
}

// A peer's body of four million Bool items logs one short line, and the rendering reads only
// the items it shows.
TEST(SerializationArgListTextTest, HugeListLogsAShortLine)
{
    constexpr int kItems = 4128768;
    QByteArray bytes;
    bytes.reserve(2 * kItems);
    for (int i = 0; i < kItems; ++i)
        bytes.append("\x01\x01", 2);
    // A large string at the end lies behind the item bound and must be counted, not rendered. With
    // it the list has 4128769 items, and 64 shown leave 4128705.
    bytes.append(char(ArgType::String));
    appendLength(&bytes, 8 << 20);
    bytes.append(8 << 20, 'z');
    ArgList list;
    ASSERT_TRUE(ArgList::fromByteArray(bytes, &list));
    const QString text = list.toString();
    EXPECT_EQ(text, QStringLiteral("ArgList[") + QStringLiteral("Bool:true, ").repeated(ArgList::TextMaxItems)
                        + QStringLiteral("... 4128705 more items]"));

    ArgList oneString;
    oneString.appendString(QString(8 << 20, QLatin1Char('z')));
    // 8 << 20 is 8388608 bytes; 256 are shown, leaving 8388352.
    EXPECT_EQ(oneString.toString(), QStringLiteral("ArgList[String[") + QString(256, QLatin1Char('z'))
                                        + QStringLiteral(" ... 8388352 more bytes]]"));
}
