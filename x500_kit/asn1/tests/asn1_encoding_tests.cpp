/*
 * Checks the writing side of the BER classes against octets given in hex. List contents are
 * described by small build functions, which listOf() runs on a fresh list, so nested structures
 * can be written as one expression. Separate tests cover the length forms and the identifier
 * octets, including the values at which each changes from one form to the next.
 */
#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "Asn1Tag.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <functional>
#include <gtest/gtest.h>

using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// A named list: build fills it and expected holds all of its octets, so an extra or missing header
// also fails.
struct EncodingCase
{
    const char* name;
    std::function<void(Asn1ArgList*)> build;
    QByteArray expected;
};

// Runs build at once on a local list and returns the result, which lets a nested list be passed
// straight to an append call.
Asn1ArgList listOf(const std::function<void(Asn1ArgList*)>& build)
{
    Asn1ArgList list;
    build(&list);
    return list;
}

TEST(Asn1Encoding, AppendsWriteTheirElements)
{
    // The integer rows pin the shortest form: 127 fits in 7F, 128 needs a leading 00 to stay
    // positive, and -128 fits in 80 where -129 takes FF 7F. The text ü has one character but
    // length 02, since the length counts encoded bytes.
    const std::vector<EncodingCase> cases = {
        {"empty list", [](Asn1ArgList*) {}, QByteArray()},
        {"integer 0", [](Asn1ArgList* l) { l->appendInteger(0); }, hex("02 01 00")},
        {"integer 3", [](Asn1ArgList* l) { l->appendInteger(3); }, hex("02 01 03")},
        {"integer 127", [](Asn1ArgList* l) { l->appendInteger(127); }, hex("02 01 7F")},
        {"integer 128", [](Asn1ArgList* l) { l->appendInteger(128); }, hex("02 02 00 80")},
        {"integer 200", [](Asn1ArgList* l) { l->appendInteger(200); }, hex("02 02 00 C8")},
        {"integer 256", [](Asn1ArgList* l) { l->appendInteger(256); }, hex("02 02 01 00")},
        {"integer 32768", [](Asn1ArgList* l) { l->appendInteger(32768); }, hex("02 03 00 80 00")},
        {"integer max", [](Asn1ArgList* l) { l->appendInteger(2147483647); }, hex("02 04 7F FF FF FF")},
        {"integer min", [](Asn1ArgList* l) { l->appendInteger(-2147483647 - 1); }, hex("02 04 80 00 00 00")},
        {"integer -1", [](Asn1ArgList* l) { l->appendInteger(-1); }, hex("02 01 FF")},
        {"integer -128", [](Asn1ArgList* l) { l->appendInteger(-128); }, hex("02 01 80")},
        {"integer -129", [](Asn1ArgList* l) { l->appendInteger(-129); }, hex("02 02 FF 7F")},
        {"enumerated 2", [](Asn1ArgList* l) { l->appendEnumerated(2); }, hex("0A 01 02")},
        {"bool true", [](Asn1ArgList* l) { l->appendBool(true); }, hex("01 01 FF")},
        {"bool false", [](Asn1ArgList* l) { l->appendBool(false); }, hex("01 01 00")},
        {"null", [](Asn1ArgList* l) { l->appendNull(); }, hex("05 00")},
        {"empty sequence", [](Asn1ArgList* l) { l->appendSequence(Asn1ArgList()); }, hex("30 00")},
        {"empty set", [](Asn1ArgList* l) { l->appendSet(Asn1ArgList()); }, hex("31 00")},
        {"empty text", [](Asn1ArgList* l) { l->appendOctetString(QString()); }, hex("04 00")},
        {"text counts UTF-8 bytes", [](Asn1ArgList* l) { l->appendOctetString(QStringLiteral("ü")); }, hex("04 02 C3 BC")},
        {"bytes", [](Asn1ArgList* l) { l->appendOctetString(hex("00 FF 30")); }, hex("04 03 00 FF 30")},
        {"simple choice 7", [](Asn1ArgList* l) { l->appendSimpleChoice(7, QStringLiteral("cn")); }, hex("87 02 63 6E")},
        {"simple choice 0", [](Asn1ArgList* l) { l->appendSimpleChoice(0, QString::fromUtf8("\xC3\xA9")); },
         hex("80 02 C3 A9")},
        {"sequence choice 3",
         [](Asn1ArgList* l) {
             // A3 is context-specific 80, constructed 20 and number 3 combined. Its length 05
             // covers the whole inner element, 04 03 and the three letters.
             l->appendSequenceChoice(3, listOf([](Asn1ArgList* inner) { inner->appendOctetString(QStringLiteral("uid")); }));
         },
         hex("A3 05 04 03 75 69 64")},
        {"nested sequence in set",
         [](Asn1ArgList* l) {
             // Sizes grow from the inside out: NULL takes two octets, so the SEQUENCE has length
             // 02 and takes four, which is the length of the SET.
             l->appendSet(listOf([](Asn1ArgList* s) { s->appendSequence(listOf([](Asn1ArgList* q) { q->appendNull(); })); }));
         },
         hex("31 04 30 02 05 00")},
        {"elements back to back",
         [](Asn1ArgList* l) {
             // Two appends give two complete elements with nothing around them; an outer header
             // appears only when the list is placed in another one.
             l->appendInteger(1);
             l->appendOctetString(QStringLiteral("a"));
         },
         hex("02 01 01 04 01 61")},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toHex(listOf(c.build).toByteArray()), toHex(c.expected));
    }
}

TEST(Asn1Encoding, LengthsUseTheShortestDefiniteForm)
{
    // The pairs 127 and 128, 255 and 256, and 65535 and 65536 lie on either side of each change of
    // form. 70000 would fit in three octets but must take four.
    const std::vector<std::pair<quint32, QByteArray>> cases = {
        {0, hex("00")},
        {127, hex("7F")},
        {128, hex("81 80")},
        {255, hex("81 FF")},
        {256, hex("82 01 00")},
        {300, hex("82 01 2C")},
        {65535, hex("82 FF FF")},
        {65536, hex("84 00 01 00 00")},
        {70000, hex("84 00 01 11 70")},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(toHex(Asn1Length::fromValue(value).toByteArray()), toHex(expected));
        // The element of that many content octets carries the same length octets.
        Asn1ArgList list;
        list.appendOctetString(QByteArray(int(value), 'x'));
        // Skips the single identifier octet 04, so the comparison starts at the length.
        EXPECT_EQ(toHex(list.toByteArray().mid(1, expected.size())), toHex(expected));
        // For 300 the total is 1 + 3 + 300 = 304, so nothing may follow the contents.
        EXPECT_EQ(list.toByteArray().size(), 1 + expected.size() + qsizetype(value));
    }
}

TEST(Asn1Encoding, TagsUpTo127HaveIdentifierOctets)
{
    EXPECT_EQ(toHex(Asn1Tag(Asn1Tag::Application, Asn1Tag::Constructed, 3).toByteArray()), "63");
    // 30 is the highest number that fits beside class and form: C0 | 1E = DE.
    EXPECT_EQ(toHex(Asn1Tag(Asn1Tag::Private, Asn1Tag::Primitive, 30).toByteArray()), "DE");
    // From 31 the low five bits are all set and the number moves to a second octet, so A0 becomes
    // BF and 1F follows.
    EXPECT_EQ(toHex(Asn1Tag(Asn1Tag::ContextSpecific, Asn1Tag::Constructed, 31).toByteArray()), "BF 1F");
    EXPECT_EQ(toHex(Asn1Tag(Asn1Tag::Universal, Asn1Tag::Primitive, 127).toByteArray()), "1F 7F");
    // 128 would need a third octet, which is not supported, so the result is empty instead of a
    // shortened identifier.
    EXPECT_TRUE(Asn1Tag(Asn1Tag::Universal, Asn1Tag::Primitive, 128).toByteArray().isEmpty());
    // SEQUENCE and SET carry the constructed bit 20 on top of their numbers 16 and 17; ENUMERATED
    // is primitive, so its octet is just the number 10.
    EXPECT_EQ(toHex(Asn1Tag::SequenceTag.toByteArray()), "30");
    EXPECT_EQ(toHex(Asn1Tag::SetTag.toByteArray()), "31");
    EXPECT_EQ(toHex(Asn1Tag::EnumeratedTag.toByteArray()), "0A");
}

}  // namespace
