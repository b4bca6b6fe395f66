/*
 * Checks the LDAP message classes against BER bytes written out by hand, in both directions and
 * without a server. Outgoing messages go through frameOf() and are compared as hex. Incoming bytes
 * go through decode(), which cuts one LDAPFrame from a buffer and hands its contents to
 * LDAPMessage::createFromByteArray(). Further cases feed LDAPFrame::fromByteArray() alone with
 * noise, partial envelopes, unreadable lengths and a randomly chunked stream; there the caller's
 * buffer carries the state from call to call. LogCapture pins critical log lines, so their exact
 * wording is part of what is checked.
 */
#include "LDAPFrame.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageAddResponse.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageCompareResponse.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageDeleteResponse.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyDNResponse.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageModifyResponse.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageUnbindRequest.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "LdapTestValues.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace ldap_impl;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// Gives the whole envelope with the outer 30 and its length, whereas LDAPFrame::data() holds only
// what follows that header. An unbind with id 3 is 30 05 02 01 03 42 00 here and 02 01 03 42 00 in
// data().
QByteArray frameOf(const LDAPMessage& message)
{
    return LDAPFrame::fromMessage(&message).toByteArray();
}

// The cases are closures, so a message is built and encoded only inside the loop, under the
// SCOPED_TRACE that names its expected bytes.
TEST(LdapCodec, RequestsAreWrittenByteForByte)
{
    const QString dn = QStringLiteral("cn=a,dc=t");
    const auto present = QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid")));
    // The value has three characters but four octets in UTF-8, 5A 6F C3 AB, so the length written
    // before it must be 04 and not 03.
    const auto equality = QSharedPointer<LdapSearchFilter>(
        new LdapSearchEqualityMatchFilter(QStringLiteral("cn"), LdapAttributeValue(QString::fromUtf8("Zo\xC3\xAB"))));
    // Id 200 is written as 02 02 00 C8, because C8 alone has its top bit set and would read back
    // as -56. A bind without a password still carries 80 00, an empty simple credential.
    const std::vector<std::pair<std::function<QByteArray()>, const char*>> cases = {
        {[] { return frameOf(LDAPMessageUnbindRequest(3)); }, "30 05 02 01 03 42 00"},
        {[] { return frameOf(LDAPMessageDeleteRequest(4, QStringLiteral("cn=x,ou=people"))); },
         "30 13 02 01 04 4A 0E 63 6E 3D 78 2C 6F 75 3D 70 65 6F 70 6C 65"},
        {[] { return frameOf(LDAPMessageBindRequest(1, QStringLiteral("cn=admin"), QString())); },
         "30 14 02 01 01 60 0F 02 01 03 04 08 63 6E 3D 61 64 6D 69 6E 80 00"},
        {[] { return frameOf(LDAPMessageBindRequest(200, QString(), QStringLiteral("pw"))); },
         "30 0F 02 02 00 C8 60 09 02 01 03 04 00 80 02 70 77"},
        {[&] {
             // Scope 2 and alias mode 0 go out as ENUMERATED, then size limit 0 and time limit 30
             // (1E) as INTEGER, so swapping the two limits would show here. The present filter is
             // the bare attribute name under tag 87, with no inner OCTET STRING.
             return frameOf(LDAPMessageSearchRequest(
                 2, LdapSearchConfig(QStringLiteral("ou=people"), LdapSearchConfig::WholeSubtree,
                                     LdapSearchConfig::NeverDerefAliases, 0, 30, false, present,
                                     {QStringLiteral("uid"), QStringLiteral("mail")})));
         },
         "30 31 02 01 02 63 2C 04 09 6F 75 3D 70 65 6F 70 6C 65 0A 01 02 0A 01 00 02 01 00 02 01 1E 01 01 00 87 03 75 "
         "69 64 30 0B 04 03 75 69 64 04 04 6D 61 69 6C"},
        {[&] {
             // True is written as FF, as DER requires. The equality filter A3 wraps name and value
             // as two OCTET STRINGs, 4 + 6 = 10 octets (0A). An empty attribute list still takes
             // its place as 30 00.
             return frameOf(LDAPMessageSearchRequest(
                 7, LdapSearchConfig(QStringLiteral("dc=t"), LdapSearchConfig::BaseObject, LdapSearchConfig::DerefAlways,
                                     10, 0, true, equality, {})));
         },
         "30 28 02 01 07 63 23 04 04 64 63 3D 74 0A 01 00 0A 01 03 02 01 0A 02 01 00 01 01 FF A3 0A 04 02 63 6E 04 04 "
         "5A 6F C3 AB 30 00"},
        {[] {
             // Without a filter the operation is written empty, as 63 00: the base and the
             // attribute given here do not appear, though the id does.
             return frameOf(LDAPMessageSearchRequest(
                 5, LdapSearchConfig(QStringLiteral("dc=t"), LdapSearchConfig::WholeSubtree,
                                     LdapSearchConfig::NeverDerefAliases, 0, 0, false, nullptr, {QStringLiteral("uid")})));
         },
         "30 05 02 01 05 63 00"},
        {[&] { return frameOf(LDAPMessageModifyDNRequest(8, dn, QStringLiteral("cn=b"), true, QString())); },
         "30 19 02 01 08 6C 14 04 09 63 6E 3D 61 2C 64 63 3D 74 04 04 63 6E 3D 62 01 01 FF"},
        {[&] { return frameOf(LDAPMessageModifyDNRequest(8, dn, QStringLiteral("cn=b"), false, QStringLiteral("ou=x"))); },
         "30 1F 02 01 08 6C 1A 04 09 63 6E 3D 61 2C 64 63 3D 74 04 04 63 6E 3D 62 01 01 00 80 04 6F 75 3D 78"},
        {[&] {
             // The lengths add up from the inside: cn takes 2 + 9 = 11 octets and sn 2 + 12 = 14,
             // which gives the list its 25 (19). The two sn values share one SET (31), in the
             // order given.
             return frameOf(LDAPMessageAddRequest(
                 9, dn, {attribute("cn", {QStringLiteral("a")}), attribute("sn", {QStringLiteral("x"), QStringLiteral("y")})}));
         },
         "30 2B 02 01 09 68 26 04 09 63 6E 3D 61 2C 64 63 3D 74 30 19 30 09 04 02 63 6E 31 03 04 01 61 30 0C 04 02 73 "
         "6E 31 06 04 01 78 04 01 79"},
        {[&] {
             // The 2 given to LdapModifyOption goes out as the ENUMERATED 0A 01 02, in front of
             // the attribute it applies to.
             return frameOf(LDAPMessageModifyRequest(10, dn, {LdapModifyOption(2, attribute("sn", {QStringLiteral("z")}))}));
         },
         "30 22 02 01 0A 66 1D 04 09 63 6E 3D 61 2C 64 63 3D 74 30 10 30 0E 0A 01 02 30 09 04 02 73 6E 31 03 04 01 7A"},
        {[&] {
             // The compared value is a bare OCTET STRING beside the name, not wrapped in a SET as
             // the values of add and modify are.
             return frameOf(LDAPMessageCompareRequest(11, dn, QStringLiteral("sn"), LdapAttributeValue(QStringLiteral("x"))));
         },
         "30 19 02 01 0B 6E 14 04 09 63 6E 3D 61 2C 64 63 3D 74 30 07 04 02 73 6E 04 01 78"},
        {[] { return frameOf(LDAPMessageBindResponse()); }, "30 00"},
        {[] { return LDAPFrame().toByteArray(); }, ""},
    };
    // The last two cases pin the null objects: a default-constructed message still gives an empty
    // envelope, 30 00, while a default-constructed frame gives no bytes at all.
    for (const auto& [write, expected] : cases) {
        SCOPED_TRACE(expected);
        // The expected text passes through hex() and back so that both sides are in toHex()'s
        // notation and a mismatch prints readable octets.
        EXPECT_EQ(toHex(write()), toHex(hex(expected)));
    }
}

// The envelope must be exactly one frame: leftover octets fail the check, so a wrong outer length
// in a test string is not mistaken for decoder behaviour. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value. The caller owns the result, which is nullptr
// when createFromByteArray() refuses the contents.
std::unique_ptr<LDAPMessage> decode(const char* envelope)
{
    QByteArray buffer = hex(envelope);
    const LDAPFrame frame = LDAPFrame::fromByteArray(&buffer);
    EXPECT_FALSE(frame.isNull()) << envelope;
    EXPECT_TRUE(buffer.isEmpty()) << envelope;
    return std::unique_ptr<LDAPMessage>(LDAPMessage::createFromByteArray(frame.data()));
}

// Requires the concrete class Response and not only a matching type(). The LogCapture exists
// before decoding starts, so a line logged on the way fails the check. A failing ASSERT leaves
// only this function, and the calling test goes on with its next response.
template <typename Response>
void expectResult(const char* envelope, LDAPMessage::Type type, int messageId, LdapResultCode::Value code,
                  const QString& matchedDn, const QString& diagnosticMessage)
{
    SCOPED_TRACE(envelope);
    LogCapture log;
    const std::unique_ptr<LDAPMessage> message = decode(envelope);
    ASSERT_NE(message, nullptr);
    const auto* response = dynamic_cast<const Response*>(message.get());
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->isNull());
    EXPECT_EQ(response->type(), type);
    EXPECT_EQ(response->messageId(), messageId);
    EXPECT_FALSE(response->result().isNull());
    EXPECT_EQ(response->result().code(), code);
    EXPECT_EQ(response->result().matchedDn(), matchedDn);
    EXPECT_EQ(response->result().diagnosticMessage(), diagnosticMessage);
    EXPECT_EQ(log.count(), 0);
}

// These operations share one body: the code as ENUMERATED, then matched DN and diagnostic message
// as OCTET STRINGs. With both texts empty that makes 3 + 2 + 2 = 7 octets.
TEST(LdapCodec, ResponsesCarryingAResultDecode)
{
    expectResult<LDAPMessageBindResponse>("30 0C 02 01 01 61 07 0A 01 00 04 00 04 00", LDAPMessage::BindResponse, 1,
                                          LdapResultCode::Success, QString(), QString());
    // SASL credentials after the result are ignored.
    expectResult<LDAPMessageBindResponse>("30 10 02 01 01 61 0B 0A 01 31 04 00 04 00 87 02 73 63",
                                          LDAPMessage::BindResponse, 1, LdapResultCode::InvalidCredentials, QString(),
                                          QString());
    expectResult<LDAPMessageSearchResultDone>("30 15 02 02 01 00 65 0F 0A 01 20 04 04 64 63 3D 74 04 04 6E 6F 70 65",
                                              LDAPMessage::SearchResultDone, 256, LdapResultCode::NoSuchObject,
                                              QStringLiteral("dc=t"), QStringLiteral("nope"));
    // 32768 is 80 00 and needs a leading zero octet to stay positive, hence three octets for the
    // id.
    expectResult<LDAPMessageSearchResultDone>("30 0E 02 03 00 80 00 65 07 0A 01 00 04 00 04 00",
                                              LDAPMessage::SearchResultDone, 32768, LdapResultCode::Success, QString(),
                                              QString());
    expectResult<LDAPMessageBindResponse>("30 0E 02 03 7F FF FF 61 07 0A 01 00 04 00 04 00", LDAPMessage::BindResponse,
                                          8388607, LdapResultCode::Success, QString(), QString());
    // The code octet is hexadecimal: 10 here is 16, and the 44 and 42 below are 68 and 66.
    expectResult<LDAPMessageModifyResponse>("30 0C 02 01 05 67 07 0A 01 10 04 00 04 00", LDAPMessage::ModifyResponse, 5,
                                            LdapResultCode::NoSuchAttribute, QString(), QString());
    expectResult<LDAPMessageAddResponse>("30 0C 02 01 06 69 07 0A 01 44 04 00 04 00", LDAPMessage::AddResponse, 6,
                                         LdapResultCode::EntryAlreadyExists, QString(), QString());
    expectResult<LDAPMessageDeleteResponse>("30 0C 02 01 07 6B 07 0A 01 42 04 00 04 00", LDAPMessage::DelResponse, 7,
                                            LdapResultCode::NotAllowedOnNonLeaf, QString(), QString());
    expectResult<LDAPMessageModifyDNResponse>("30 0C 02 01 08 6D 07 0A 01 00 04 00 04 00", LDAPMessage::ModifyDNResponse,
                                              8, LdapResultCode::Success, QString(), QString());
    // The largest id that a signed four-octet INTEGER can hold; the value one above it is refused
    // in UndecodableEnvelopes.
    expectResult<LDAPMessageCompareResponse>("30 0F 02 04 7F FF FF FF 6F 07 0A 01 06 04 00 04 00",
                                             LDAPMessage::CompareResponse, 2147483647, LdapResultCode::CompareTrue,
                                             QString(), QString());
}

TEST(LdapCodec, SearchResultEntriesDecode)
{
    {
        // uid=a with cn: x and mail: the two values, then an attribute without values.
        const std::unique_ptr<LDAPMessage> message = decode(
            "30 35 02 01 02 64 30 04 05 75 69 64 3D 61 30 27 30 09 04 02 63 6E 31 03 04 01 78 30 12 04 04 6D 61 69 6C "
            "31 0A 04 03 61 40 62 04 03 63 40 64 30 06 04 02 73 6E 31 00");
        const auto* entry = dynamic_cast<const LDAPMessageSearchResultEntry*>(message.get());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type(), LDAPMessage::SearchResultEntry);
        EXPECT_EQ(entry->messageId(), 2);
        EXPECT_EQ(entry->entry().dn(), QStringLiteral("uid=a"));
        const QList<LdapAttribute>& attributes = entry->entry().attributes();
        ASSERT_EQ(attributes.size(), 3);
        EXPECT_EQ(attributes.at(0).name(), QStringLiteral("cn"));
        EXPECT_EQ(attributes.at(0).values().toStringList(), QStringList{QStringLiteral("x")});
        EXPECT_EQ(attributes.at(1).name(), QStringLiteral("mail"));
        EXPECT_EQ(attributes.at(1).values().toStringList(), (QStringList{QStringLiteral("a@b"), QStringLiteral("c@d")}));
        EXPECT_EQ(attributes.at(2).name(), QStringLiteral("sn"));
        // An empty SET gives an attribute that has no values but is not null, so isNull() does not
        // tell whether there are values to read.
        EXPECT_FALSE(attributes.at(2).isNull());
        EXPECT_TRUE(attributes.at(2).values().isEmpty());
    }
    {
        // The name ends with 3D, and the 30 00 after it is an empty attribute list. That list may
        // be empty but not absent, as the last of the null entries below shows.
        const std::unique_ptr<LDAPMessage> message = decode("30 0C 02 01 02 64 07 04 03 64 63 3D 30 00");
        const auto* entry = dynamic_cast<const LDAPMessageSearchResultEntry*>(message.get());
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isNull());
        EXPECT_EQ(entry->entry().dn(), QStringLiteral("dc="));
        EXPECT_TRUE(entry->entry().attributes().isEmpty());
    }
    // One malformed attribute voids the whole entry instead of being skipped. The message still
    // comes back as an object, but a null one, and even the readable id 2 is then reported as -1.
    const std::vector<const char*> nullEntries = {
        // A value that is an INTEGER, not an OCTET STRING.
        "30 15 02 01 02 64 10 04 01 78 30 0B 30 09 04 02 63 6E 31 03 02 01 01",
        // An attribute that is no SEQUENCE.
        "30 0D 02 01 02 64 08 04 01 78 30 03 04 01 61",
        // No attribute list.
        "30 08 02 01 02 64 03 04 01 78",
    };
    for (const char* envelope : nullEntries) {
        SCOPED_TRACE(envelope);
        const std::unique_ptr<LDAPMessage> message = decode(envelope);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isNull());
        EXPECT_EQ(message->type(), LDAPMessage::Undefined);
        EXPECT_EQ(message->messageId(), -1);
    }
}

// Two kinds of refusal are told apart: nullptr when no message object is made at all, and a null
// message when the response type is known but its result cannot be read. A caller therefore has to
// check the pointer first and isNull() after it.
TEST(LdapCodec, UndecodableEnvelopes)
{
    struct Case
    {
        const char* envelope;
        bool isNullPointer;
        // Critical messages in the order they are logged; an empty list demands silence, as for
        // the bad ids.
        QStringList log;
    };
    // 80 00 00 00 is -2147483648, and 00 80 00 00 00 is 2147483648, one past the largest id that
    // decodes. Result code 9 logs twice, first for the value and then for the result that cannot
    // be built from it.
    const std::vector<Case> cases = {
        // SearchResultReference.
        {"30 0E 02 01 02 73 09 04 07 6C 64 61 70 3A 2F 2F", true,
         {QStringLiteral("Unhandled LDAPMessage: 730904076c6461703a2f2f")}},
        // A protocolOp of universal class.
        {"30 07 02 01 02 30 02 05 00", true, {QStringLiteral("Unhandled LDAPMessage: 30020500")}},
        // A request type.
        {"30 05 02 01 02 42 00", true, {QStringLiteral("Unhandled LDAPMessage: 4200")}},
        // A negative message id, one of five octets.
        {"30 0C 02 01 FF 61 07 0A 01 00 04 00 04 00", true, {}},
        {"30 0F 02 04 80 00 00 00 61 07 0A 01 00 04 00 04 00", true, {}},
        {"30 10 02 05 00 80 00 00 00 61 07 0A 01 00 04 00 04 00", true, {}},
        // Controls after the protocolOp.
        {"30 0E 02 01 01 61 07 0A 01 00 04 00 04 00 A0 00", true, {}},
        // No protocolOp.
        {"30 03 02 01 01", true, {}},
        // A result code that is not ENUMERATED, one that is no member, a missing diagnostic message.
        {"30 0C 02 01 01 61 07 02 01 00 04 00 04 00", false, {QStringLiteral("Wrong args.")}},
        {"30 0C 02 01 01 61 07 0A 01 09 04 00 04 00", false,
         {QStringLiteral("Unexpected value: 9"), QStringLiteral("Wrong args.")}},
        {"30 0A 02 01 05 65 05 0A 01 00 04 00", false, {QStringLiteral("Wrong args.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envelope);
        LogCapture log;
        const std::unique_ptr<LDAPMessage> message = decode(c.envelope);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log);
        EXPECT_EQ(message == nullptr, c.isNullPointer);
        if (message) {
            EXPECT_TRUE(message->isNull());
            EXPECT_EQ(message->type(), LDAPMessage::Undefined);
            EXPECT_EQ(message->messageId(), -1);
        }
    }

    // The log line shows the head of a long operation.
    Asn1ArgList urls;
    // The 300 octets get the header 04 82 01 2C, which makes 304 (01 30) inside tag 73. With its
    // own four-octet header the operation has 308, and the id adds three, so the envelope holds
    // 311 (01 37).
    urls.appendOctetString(QByteArray(300, 'u'));
    QByteArray envelope = hex("02 01 02 73 82 01 30") + urls.toByteArray();
    envelope = hex("30 82 01 37") + envelope;
    LogCapture log;
    EXPECT_EQ(decode(toHex(envelope).toLatin1().constData()), nullptr);
    // The dump starts at the operation and leaves out the id. Eight header octets come first, then
    // the letters (75) up to LogMaxOperationBytes. Of 308 octets 52 are left over, which fits a
    // limit of 256, so changing that constant needs a new number here.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList{QStringLiteral("Unhandled LDAPMessage: 738201300482012c")
                          + QStringLiteral("75").repeated(LDAPMessage::LogMaxOperationBytes - 8)
                          + QStringLiteral(" ... 52 more bytes")});
}

// The letter A is 41, not the 30 that opens an envelope. The limit is inclusive: 1024 such octets
// are kept, and the next one empties the whole buffer, not just the excess.
TEST(LdapCodec, BytesWithoutAnEnvelopeAreDroppedPastTheLimit)
{
    QByteArray buffer(1024, 'A');
    EXPECT_TRUE(LDAPFrame::fromByteArray(&buffer).isNull());
    EXPECT_EQ(buffer.size(), 1024);
    buffer.append('A');
    EXPECT_TRUE(LDAPFrame::fromByteArray(&buffer).isNull());
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(LdapCodec, AWholeEnvelopeIsCutAtOnceAndTheNextWhenItsRestArrives)
{
    const QByteArray first = frameOf(LDAPMessageUnbindRequest(3));
    const QByteArray second = hex("30 0C 02 01 01 61 07 0A 01 00 04 00 04 00");
    // Four octets of noise without a 30, then a whole frame, then six of the fourteen octets of
    // the second.
    QByteArray buffer = hex("00 FF 42 61") + first + second.left(6);

    // Starts as true, so the check below passes only if fromByteArray() writes false to it.
    bool isProtocolError = true;
    LDAPFrame frame = LDAPFrame::fromByteArray(&buffer, &isProtocolError);
    EXPECT_FALSE(isProtocolError);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(toHex(frame.data()), "02 01 03 42 00");
    // The noise and the first frame are gone, but the start of the second must stay untouched,
    // also by the repeated call; otherwise the rest appended later would no longer complete it.
    EXPECT_EQ(toHex(buffer), toHex(second.left(6)));
    EXPECT_TRUE(LDAPFrame::fromByteArray(&buffer).isNull());
    EXPECT_EQ(toHex(buffer), toHex(second.left(6)));

    buffer.append(second.mid(6));
    frame = LDAPFrame::fromByteArray(&buffer);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(toHex(frame.data()), toHex(second.mid(2)));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(LDAPFrame::fromByteArray(&buffer).isNull());
}

// Both kinds of case return a null frame, and the flag separates them. An unreadable length
// empties the buffer, while an incomplete envelope stays there to wait for its rest.
TEST(LdapCodec, EnvelopesThatCanNeverBeReadAreProtocolErrors)
{
    struct Case
    {
        const char* buffer;
        bool isProtocolError;
        const char* log;
    };
    // 01 00 00 00 is 16777216 and is waited for, while 01 00 00 01 is one more and refused, so the
    // limit is inclusive. FF FF FF FF must be reported as 4294967295, not as -1. The 85 is refused
    // before any of the five octets it announces has arrived.
    const std::vector<Case> cases = {
        {"30 80 02 01 01 00 00", true, "Unreadable LDAPMessage envelope: length octets 80"},
        {"30 83 00 00 10", true, "Unreadable LDAPMessage envelope: length octets 83"},
        {"30 85", true, "Unreadable LDAPMessage envelope: length octets 85"},
        {"01 02 30 84 01 00 00 01 02 01", true, "Unreadable LDAPMessage envelope: length 16777217"},
        {"30 84 FF FF FF FF", true, "Unreadable LDAPMessage envelope: length 4294967295"},
        // Incomplete, but readable once the rest has arrived.
        {"30 84 01 00 00 00 02 01", false, nullptr},
        {"30 82 01", false, nullptr},
        {"30", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        LogCapture log;
        QByteArray buffer = hex(c.buffer);
        // Starts as the opposite of the expected value, so a flag left unwritten fails in both
        // directions.
        bool isProtocolError = !c.isProtocolError;
        EXPECT_TRUE(LDAPFrame::fromByteArray(&buffer, &isProtocolError).isNull());
        EXPECT_EQ(isProtocolError, c.isProtocolError);
        EXPECT_EQ(buffer.isEmpty(), c.isProtocolError);
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log ? QStringList{QString::fromLatin1(c.log)} : QStringList());
    }
}

TEST(LdapCodec, CuttingDoesNotDependOnHowTheBytesArrive)
{
    QByteArray stream;
    QList<QByteArray> expected;
    // The names grow from 7 to 280 octets and so cross 127 and 255, where a BER length needs a
    // further octet. The ids run from 997 to 39880 and need a third octet above 32767.
    for (int id = 1; id <= 40; ++id) {
        const QByteArray frame =
            frameOf(LDAPMessageDeleteRequest(id * 997, QString(id * 7, QLatin1Char('x'))));  // up to 280 bytes
        stream += frame;
        expected.append(frame);
    }
    // The fixed seed makes a failing round repeatable with the same standard library. The
    // generator lives outside the loop, so the rounds continue one sequence instead of repeating
    // the same chunks.
    std::mt19937 random(57);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        QByteArray buffer;
        QList<QByteArray> cut;
        qsizetype position = 0;
        while (position < stream.size()) {
            const qsizetype chunk = std::uniform_int_distribution<qsizetype>(1, 300)(random);
            buffer.append(stream.mid(position, chunk));
            position += chunk;
            // One call cuts at most one frame, but a chunk can complete several: the first frame
            // has 15 octets and a chunk up to 300. The loop therefore runs until a null frame says
            // that the rest is incomplete.
            for (LDAPFrame frame = LDAPFrame::fromByteArray(&buffer); !frame.isNull();
                 frame = LDAPFrame::fromByteArray(&buffer))
                cut.append(frame.toByteArray());
        }
        EXPECT_TRUE(buffer.isEmpty());
        ASSERT_EQ(cut.size(), expected.size());
        EXPECT_EQ(cut, expected);
    }
}

}  // namespace
