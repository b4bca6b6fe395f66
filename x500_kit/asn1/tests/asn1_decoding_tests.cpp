/*
 * Checks the reading side of the BER classes, from single lengths and identifiers up to nested
 * lists. Most tests run a table of hex inputs, with a trace naming the failing row. Outputs are
 * filled with a recognisable value before a call that must fail, so the tests can tell that the
 * failure left them alone. Log capture separates failures that report a message from those that
 * stay silent.
 */
#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "Asn1Tag.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// One input for the length decoder. The value is compared only in rows with ok set; log lists the
// critical messages the row must produce, empty for a silent failure.
struct LengthCase
{
    const char* input;
    bool ok;
    quint32 value;
    QStringList log;
};

TEST(Asn1Decoding, Lengths)
{
    // Some rows carry a byte after the length, as in 7F FF, to show that only the length octets
    // are removed. 84 FF FF FF FF succeeds here because the limit on element size belongs to
    // Asn1ArgList. The rows 82 01 and 84 00 01 11 announce more octets than they have, and fail
    // without a message.
    const std::vector<LengthCase> cases = {
        {"00", true, 0, {}},
        {"7F FF", true, 127, {}},
        {"81 80", true, 128, {}},
        {"82 01 2C 00", true, 300, {}},
        {"84 00 01 11 70", true, 70000, {}},
        {"84 FF FF FF FF", true, 0xFFFFFFFF, {}},
        {"", false, 0, {}},
        {"80", false, 0, {"Unsupported Length octets number: 0"}},
        {"83 01 02 03", false, 0, {"Unsupported Length octets number: 3"}},
        {"85 01 02 03 04 05", false, 0, {"Unsupported Length octets number: 5"}},
        {"82 01", false, 0, {}},
        {"84 00 01 11", false, 0, {}},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.input);
        // Created anew for each row, so the messages counted below come from this input alone.
        LogCapture log;
        const QByteArray input = hex(c.input);
        QByteArray bytes = input;
        const Asn1Length length = Asn1Length::fromByteArray(&bytes);
        EXPECT_EQ(!length.isNull(), c.ok);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log);
        // The total must match as well, which rules out messages of another severity.
        EXPECT_EQ(log.count(), c.log.size());
        if (c.ok) {
            EXPECT_EQ(length.value(), c.value);
            EXPECT_EQ(bytes, input.mid(length.size()));
            // The length must encode back to the octets it was read from. For 82 01 2C 00 that is
            // the first three, and 00 stays in bytes.
            EXPECT_EQ(toHex(length.toByteArray()), toHex(input.left(length.size())));
        } else {
            EXPECT_EQ(bytes, input);
            EXPECT_TRUE(length.toByteArray().isEmpty());
        }
    }
}

// One input for the identifier decoder. In rows with ok unset the remaining fields are
// placeholders, as the test then expects the null tag.
struct TagCase
{
    const char* input;
    bool ok;
    Asn1Tag::Class tagClass;
    Asn1Tag::Form form;
    quint32 number;
    int consumed;
};

TEST(Asn1Decoding, Identifiers)
{
    // DE splits into class 3, form 0 and number 30, the highest in one octet; 7F 1F is number 31,
    // the first that needs two. The refused rows cover number 0 in both forms, a missing second
    // octet, and 1F 81 01, where the top bit of 81 announces another number octet.
    const std::vector<TagCase> cases = {
        {"30 00", true, Asn1Tag::Universal, Asn1Tag::Constructed, 16, 1},
        {"63", true, Asn1Tag::Application, Asn1Tag::Constructed, 3, 1},
        {"4A", true, Asn1Tag::Application, Asn1Tag::Primitive, 10, 1},
        {"87", true, Asn1Tag::ContextSpecific, Asn1Tag::Primitive, 7, 1},
        {"DE", true, Asn1Tag::Private, Asn1Tag::Primitive, 30, 1},
        {"1F 40 00", true, Asn1Tag::Universal, Asn1Tag::Primitive, 64, 2},
        {"7F 1F", true, Asn1Tag::Application, Asn1Tag::Constructed, 31, 2},
        {"", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"00", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"60", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"80", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"A0 00", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"1F 81 01", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"1F", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
        {"1F 00", false, Asn1Tag::Universal, Asn1Tag::Primitive, 0, 0},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.input);
        LogCapture log;
        const QByteArray input = hex(c.input);
        QByteArray bytes = input;
        const Asn1Tag tag = Asn1Tag::fromByteArray(&bytes);
        EXPECT_EQ(!tag.isNull(), c.ok);
        // No row may log, since the tag decoder fails silently.
        EXPECT_EQ(log.count(), 0);
        if (c.ok) {
            EXPECT_EQ(tag, Asn1Tag(c.tagClass, c.form, c.number));
            EXPECT_EQ(bytes, input.mid(c.consumed));
        } else {
            EXPECT_EQ(bytes, input);
            // The null tag has a class and form that no decoded identifier can have, so it cannot
            // equal a real tag.
            EXPECT_EQ(int(tag.tagClass()), -1);
            EXPECT_EQ(int(tag.form()), -1);
            EXPECT_EQ(tag.number(), 0u);
        }
    }
}

// Splits a literal that is expected to be valid. A failed split is recorded with its text but does
// not stop the test; the caller then gets an empty list.
Asn1ArgList split(const char* text)
{
    Asn1ArgList list;
    EXPECT_TRUE(Asn1ArgList::fromByteArray(hex(text), &list)) << text;
    return list;
}

TEST(Asn1Decoding, NumbersAreTwosComplementOfOneToFourOctets)
{
    // The rows sit on both sides of each change in octet count: 7F is 127, while 128 needs 00 80
    // because 80 alone is -128. Redundant sign octets are accepted up to four, so FF FF FF FF is
    // -1, but five octets fail even when the value would fit.
    const std::vector<std::tuple<const char*, bool, int>> cases = {
        {"00", true, 0},
        {"7F", true, 127},
        {"80", true, -128},
        {"FF", true, -1},
        {"00 80", true, 128},
        {"01 00", true, 256},
        {"FF 7F", true, -129},
        {"80 00", true, -32768},
        {"00 80 00", true, 32768},
        {"7F FF FF", true, 8388607},
        {"FF 7F FF", true, -32769},
        {"80 00 00", true, -8388608},
        {"00 80 00 00", true, 8388608},
        {"FF 7F FF FF", true, -8388609},
        {"7F FF FF FF", true, 2147483647},
        {"80 00 00 00", true, -2147483647 - 1},
        {"FF FF FF FF", true, -1},
        {"", false, 0},
        {"00 00 00 00 01", false, 0},
        {"FF FF FF FF FF", false, 0},
    };
    for (const auto& [contents, ok, value] : cases) {
        SCOPED_TRACE(contents);
        const QByteArray bytes = hex(contents);
        // INTEGER and ENUMERATED contents are read by the same code, so each row must give the
        // same result under both tags.
        for (const char tag : {'\x02', '\x0A'}) {
            Asn1ArgList list;
            // Builds the element by hand with a one-octet length, which works because no row has
            // more than five content octets.
            ASSERT_TRUE(Asn1ArgList::fromByteArray(QByteArray(1, tag) + char(bytes.size()) + bytes, &list));
            // No row has -7 as its value, so finding it afterwards proves that a failed getter
            // wrote nothing.
            int out = -7;
            EXPECT_EQ(tag == '\x02' ? list.getInteger(0, &out) : list.getEnumerated(0, &out), ok);
            EXPECT_EQ(out, ok ? value : -7);
        }
    }
    // Contents that would be valid numbers are still refused under another tag, even between
    // INTEGER and ENUMERATED.
    int out = -7;
    EXPECT_FALSE(split("0A 01 02").getInteger(0, &out));
    EXPECT_FALSE(split("04 01 05").getInteger(0, &out));
    EXPECT_FALSE(split("02 01 02").getEnumerated(0, &out));
    EXPECT_EQ(out, -7);
}

TEST(Asn1Decoding, EncodedNumbersReadBackAsWritten)
{
    // The values at which the encoding grows by an octet, and both ends of the int range. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int.
    std::vector<int> values = {0, -1, 127, 128, -128, -129, 255, 256, 32767, 32768, -32768, -32769,
        65535, 65536, 8388607, 8388608, -8388608, -8388609, 2147483647, -2147483647 - 1};
    // A fixed start value gives the same 2000 numbers in each run, so a failure can be repeated.
    // The unsigned arithmetic wraps at 2^32, which spreads the values over negative and positive
    // ints.
    quint32 state = 72;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        values.push_back(static_cast<int>(state));
    }
    for (const int value : values) {
        Asn1ArgList written;
        written.appendInteger(value);
        Asn1ArgList read;
        ASSERT_TRUE(Asn1ArgList::fromByteArray(written.toByteArray(), &read)) << value;
        int out = 0;
        EXPECT_TRUE(read.getInteger(0, &out)) << value;
        EXPECT_EQ(out, value);
    }
}

TEST(Asn1Decoding, GettersCheckIndexAndTypeAndLeaveTheOutputAlone)
{
    // Index 0 is a SEQUENCE, 1 a text, 2 a SET and 3 an INTEGER, so -1 and 4 are the nearest
    // indexes out of range.
    Asn1ArgList list;
    list.appendSequence(Asn1ArgList());
    list.appendOctetString(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    list.appendSet(Asn1ArgList());
    list.appendInteger(5);

    QString text = QStringLiteral("untouched");
    QByteArray bytes = "untouched";
    Asn1ArgList nested;
    // One element makes a wrongly overwritten list visible, because both nested lists in the
    // fixture are empty.
    nested.appendNull();
    int number = -7;
    EXPECT_FALSE(list.getOctetString(0, &text));
    EXPECT_FALSE(list.getOctetString(0, &bytes));
    EXPECT_FALSE(list.getOctetString(-1, &text));
    EXPECT_FALSE(list.getOctetString(4, &text));
    EXPECT_FALSE(list.getSequence(2, &nested));
    EXPECT_FALSE(list.getSet(0, &nested));
    EXPECT_FALSE(list.getInteger(1, &number));
    EXPECT_FALSE(list.getByteArray(4, true, &bytes));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_EQ(bytes, QByteArray("untouched"));
    EXPECT_EQ(nested.count(), 1);
    EXPECT_EQ(number, -7);

    EXPECT_TRUE(list.getOctetString(1, &text));
    EXPECT_EQ(text, QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_TRUE(list.getSequence(0, &nested));
    EXPECT_EQ(nested.count(), 0);
    EXPECT_TRUE(list.getByteArray(1, true, &bytes));
    // The text has three characters but five UTF-8 bytes, hence the length 05.
    EXPECT_EQ(toHex(bytes), "04 05 C3 A9 74 C3 A9");
    EXPECT_TRUE(list.getByteArray(3, false, &bytes));
    EXPECT_EQ(toHex(bytes), "05");
}

TEST(Asn1Decoding, NestedListsAreParsedWhenAskedFor)
{
    // A SET holding a SEQUENCE whose contents are not BER: the split of the outer list succeeds,
    // the inner one fails only when it is read.
    const Asn1ArgList outer = split("31 05 30 03 02 05 01 04 00");
    // The SET takes 31 05 and five octets, and 04 00 is the second element. Inside, the SEQUENCE
    // holds 02 05 01, an INTEGER that claims five octets and has one.
    EXPECT_EQ(outer.count(), 2);
    Asn1ArgList set;
    ASSERT_TRUE(outer.getSet(0, &set));
    Asn1ArgList sequence;
    sequence.appendNull();
    EXPECT_FALSE(set.getSequence(0, &sequence));
    EXPECT_EQ(sequence.count(), 1);
}

TEST(Asn1Decoding, SplitAcceptsOnlyWholeElements)
{
    Asn1ArgList list;
    ASSERT_TRUE(Asn1ArgList::fromByteArray(hex("02 01 05 30 03 04 01 61"), &list));
    EXPECT_EQ(list.count(), 2);
    QByteArray bytes;
    ASSERT_TRUE(list.getByteArray(1, true, &bytes));
    // The second element starts at offset 3 and runs to the end of the eight bytes.
    EXPECT_EQ(toHex(bytes), "30 03 04 01 61");
    ASSERT_TRUE(list.getByteArray(0, false, &bytes));
    EXPECT_EQ(toHex(bytes), "05");

    // The list still holds two elements here, so a count of 0 shows that a successful split
    // replaces the old contents.
    ASSERT_TRUE(Asn1ArgList::fromByteArray(QByteArray(), &list));
    EXPECT_EQ(list.count(), 0);

    const std::vector<const char*> refused = {
        "02 01 05 30 03 04 01",  // ends inside the second element
        "02 01",                 // ends after the header
        "02",                    // ends inside the header
        "00 00",                 // tag number 0
        "A0 00",                 // context-specific [0], the controls of an LDAPMessage
        "04 80 00 00",           // indefinite length
        "04 84 80 00 00 00",     // a length of 2^31
        "04 84 FF FF FF FF",
    };
    for (const char* input : refused) {
        SCOPED_TRACE(input);
        // The indefinite length row logs a critical message; this test checks only the result.
        LogCapture log;
        Asn1ArgList out;
        out.appendNull();
        EXPECT_FALSE(Asn1ArgList::fromByteArray(hex(input), &out));
        // The NULL element put in beforehand must survive, in the bytes as well as in the count.
        EXPECT_EQ(toHex(out.toByteArray()), "05 00");
        EXPECT_EQ(out.count(), 1);
    }
}

}  // namespace
