// The LDAP receive path and the BER reader: the stream is cut into envelopes once whole and again
// in reads chosen from its own bytes, and both give the same envelopes up to a protocol error
// (where the client ends the connection); every envelope is decoded. The same bytes are split
// as a BER list, with every getter applied to every element and to the elements of nested lists.
#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "FuzzSupport.h"
#include "LDAPFrame.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPMessageUnbindRequest.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "ber_ldap_slapd_answers.h"

#include <memory>

using namespace ldap_impl;

namespace {

// Nested lists take two octets a level; the walk stops here to bound this harness's own stack.
constexpr int kMaxWalkDepth = 200;

// Outcome of one pass over a stream. fuzzOne fills one from the whole input and one from the
// pieces and compares both fields. isProtocolError only goes from false to true, and once it is
// set drain takes nothing more.
struct Cut
{
    QList<QByteArray> frames;
    bool isProtocolError = false;
};

// Takes envelopes off the front of buffer and appends their contents to cut. A null frame without
// an error means that no complete envelope is there yet, so the rest stays in buffer; the caller
// must pass the same buffer again after appending the next read.
void drain(QByteArray* buffer, Cut* cut)
{
    while (!cut->isProtocolError) {
        const int linesBefore = fuzzLogLineCount();
        const LDAPFrame frame = LDAPFrame::fromByteArray(buffer, &cut->isProtocolError);
        // Counted around a single call, so the bound is one line per envelope, however many
        // envelopes the buffer holds.
        fuzzCheck(fuzzLogLineCount() - linesBefore <= 1, "one cut wrote more than one line");
        // After an error nothing may be left to cut, or bytes behind the bad envelope could still
        // be taken for frames.
        if (cut->isProtocolError)
            fuzzCheck(frame.isNull() && buffer->isEmpty(), "a protocol error left bytes or gave a frame");
        if (frame.isNull())
            return;
        fuzzCheck(frame.data().size() <= qsizetype(LDAPFrame::MaxEnvelopeContentsLength), "an envelope above the limit");
        cut->frames.append(frame.data());
    }
}

// Refusing the contents is a valid outcome, so a null result ends the check. A returned message
// belongs to the caller, hence the unique_ptr.
void decode(const QByteArray& envelopeContents)
{
    const int linesBefore = fuzzLogLineCount();
    const std::unique_ptr<LDAPMessage> message(LDAPMessage::createFromByteArray(envelopeContents));
    fuzzCheck(fuzzLogLineCount() - linesBefore <= 2, "one decode wrote more than two lines");
    if (!message)
        return;
    fuzzCheck(message->isNull() == (message->type() == LDAPMessage::Undefined), "a null message with a type");
    // toStringList must give one string for each value, even for a value that is not text, such as
    // the binary one in the seeds; a dropped value would make the two sizes differ.
    if (const auto* entry = dynamic_cast<const LDAPMessageSearchResultEntry*>(message.get())) {
        for (const LdapAttribute& attribute : entry->entry().attributes())
            fuzzCheck(!attribute.isNull() && attribute.values().toStringList().size() == attribute.values().size(),
                      "an entry with a null attribute");
    }
}

// Calls itself for each nested sequence or set, with depth counted from 0 at the outermost list. A
// list at kMaxWalkDepth still has its own elements read, but those inside them are not entered.
void walk(const Asn1ArgList& list, int depth)
{
    QByteArray whole;
    // Runs one index past each end on purpose: for a list of two elements i is -1, 0, 1 and 2, and
    // the getters have to cope with the first and last of these.
    for (qint64 i = -1; i <= list.count(); ++i) {
        int number = 0;
        // Compares values and not octets, so an integer that the input spells with more octets
        // than the writer would use is not held against the reader.
        if (list.getInteger(i, &number)) {
            Asn1ArgList written;
            written.appendInteger(number);
            int readBack = 0;
            Asn1ArgList read;
            fuzzCheck(Asn1ArgList::fromByteArray(written.toByteArray(), &read) && read.getInteger(0, &readBack)
                          && readBack == number,
                      "an integer does not read back as written");
        }
        (void)list.getEnumerated(i, &number);
        QString text;
        (void)list.getOctetString(i, &text);
        QByteArray bytes;
        (void)list.getOctetString(i, &bytes);
        (void)list.getByteArray(i, false, &bytes);
        // Declared inside the loop so that each pass starts with an empty element and an earlier
        // one is not added to whole twice.
        QByteArray element;
        fuzzCheck(list.getByteArray(i, true, &element) == (i >= 0 && i < list.count()), "an element out of range");
        whole += element;
        // Comes after the element has been added to whole, so the final comparison also holds for
        // lists at the depth limit.
        if (depth >= kMaxWalkDepth)
            continue;
        Asn1ArgList nested;
        if (list.getSequence(i, &nested))
            walk(nested, depth + 1);
        if (list.getSet(i, &nested))
            walk(nested, depth + 1);
    }
    // Each element was fetched with its tag and length, so joined in order they must give back the
    // list's bytes; a gap or an overlap between elements shows here.
    fuzzCheck(whole == list.toByteArray(), "the elements do not make up the list");
}

QByteArray frameOf(const LDAPMessage& message)
{
    return LDAPFrame::fromMessage(&message).toByteArray();
}

// A response envelope written with the BER writer: message id, an application constructed
// operation of that number around the contents.
QByteArray response(int messageId, quint32 operation, const Asn1ArgList& contents)
{
    // A list of one integer serves to get the id with its tag and length. For id 1 and result(0,
    // QString(), QString()) the contents take 3 + 2 + 2 = 7 octets, and the body 3 for the id, 1
    // for the tag, 1 for the length and 7, so 12.
    Asn1ArgList id;
    id.appendInteger(messageId);
    const QByteArray body = id.toByteArray() + Asn1Tag(Asn1Tag::Application, Asn1Tag::Constructed, operation).toByteArray()
        + Asn1Length::fromValue(quint32(contents.toByteArray().size())).toByteArray() + contents.toByteArray();
    // The outer length covers the id and the operation, so it can be written only when body is
    // finished.
    return LDAPEnvelopeSignature + Asn1Length::fromValue(quint32(body.size())).toByteArray() + body;
}

// The fields of an LDAP result are told apart by position, so the order of the appends matters.
Asn1ArgList result(int code, const QString& matchedDn, const QString& message)
{
    Asn1ArgList list;
    list.appendEnumerated(code);
    list.appendOctetString(matchedDn);
    list.appendOctetString(message);
    return list;
}

LdapAttribute attribute(const QString& name, const QList<QByteArray>& values)
{
    return LdapAttribute(name, LdapAttributeValueList::createFrom(values));
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    const QString dn = QStringLiteral("uid=a,ou=people,dc=t");
    const auto present = QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid")));
    const auto equality = QSharedPointer<LdapSearchFilter>(
        new LdapSearchEqualityMatchFilter(QStringLiteral("mail"), LdapAttributeValue(QStringLiteral("a@t"))));
    // Ids 300 and 70000 need two and three octets, and the 300-byte cn value pushes the lengths
    // around it past 127, into the long form of a BER length.
    const QList<QByteArray> requests = {
        frameOf(LDAPMessageBindRequest(1, dn, QStringLiteral("secret"))),
        frameOf(LDAPMessageUnbindRequest(2)),
        frameOf(LDAPMessageSearchRequest(3, LdapSearchConfig(QStringLiteral("dc=t"), LdapSearchConfig::WholeSubtree,
                                                             LdapSearchConfig::NeverDerefAliases, 0, 30, false, present,
                                                             {QStringLiteral("uid"), QStringLiteral("mail")}))),
        frameOf(LDAPMessageSearchRequest(4, LdapSearchConfig(dn, LdapSearchConfig::BaseObject,
                                                             LdapSearchConfig::DerefAlways, 5, 0, true, equality, {}))),
        frameOf(LDAPMessageSearchRequest(5, LdapSearchConfig())),
        frameOf(LDAPMessageModifyRequest(6, dn, {LdapModifyOption(2, attribute(QStringLiteral("sn"), {"x", "y"}))})),
        frameOf(LDAPMessageAddRequest(300, dn, {attribute(QStringLiteral("cn"), {QByteArray(300, 'c')})})),
        frameOf(LDAPMessageDeleteRequest(70000, dn)),
        frameOf(LDAPMessageModifyDNRequest(8, dn, QStringLiteral("uid=b"), true, QString())),
        frameOf(LDAPMessageModifyDNRequest(9, dn, QStringLiteral("uid=b"), false, QStringLiteral("ou=x,dc=t"))),
        frameOf(LDAPMessageCompareRequest(10, dn, QStringLiteral("sn"), LdapAttributeValue(QStringLiteral("x")))),
    };

    // Built from the inside out: the values go into mail as a set, mail into attributes, and
    // attributes into entry after its name.
    Asn1ArgList values;
    // The size is given because the literal contains a zero octet, where a plain conversion from a
    // C string would stop.
    values.appendOctetString(QByteArray("\xFF\xD8\x00\x30\x84", 5));
    values.appendOctetString(QStringLiteral("b@t"));
    Asn1ArgList mail;
    mail.appendOctetString(QStringLiteral("mail"));
    mail.appendSet(values);
    Asn1ArgList attributes;
    attributes.appendSequence(mail);
    Asn1ArgList entry;
    entry.appendOctetString(dn);
    entry.appendSequence(attributes);
    Asn1ArgList referral;
    referral.appendOctetString(QStringLiteral("ldap://t/"));

    QList<QByteArray> seeds = requests;
    // The joined requests put many envelopes in one stream. Among the ids, 32768 needs a third
    // octet only to keep its sign bit clear, 8388607 is the largest that fits in three, and
    // 8388608 needs four.
    seeds += {
        requests.join(),
        response(1, LDAPMessage::BindResponse, result(0, QString(), QString())),
        response(2, LDAPMessage::SearchResultEntry, entry) + response(2, LDAPMessage::SearchResultDone,
                                                                      result(4, QString(), QStringLiteral("limit"))),
        response(3, 19, referral) + response(3, LDAPMessage::SearchResultDone, result(32, QStringLiteral("dc=t"), QString())),
        QByteArray("\x01\x02", 2) + response(4, LDAPMessage::CompareResponse, result(6, QString(), QString())),
        // Ids of three and four octets, and negative numbers of every width.
        response(32768, LDAPMessage::BindResponse, result(0, QString(), QString()))
            + response(8388607, LDAPMessage::SearchResultDone, result(0, QString(), QString()))
            + response(8388608, LDAPMessage::DelResponse, result(32, QString(), QString())),
        response(-1, LDAPMessage::BindResponse, result(-129, QString(), QString())),
        QByteArray::fromHex("020100 02017F 020180 0201FF 02020080 0203008000 02037FFFFF 0204FF7FFFFF 020480000000"
                            " 0A03FF7FFF 02050000000001 0200"),
        ber_ldap_slapd_answers::bindSuccess(),
        ber_ldap_slapd_answers::bindInvalidCredentials(),
        ber_ldap_slapd_answers::searchAnswers(),
        ber_ldap_slapd_answers::changeAnswers(),
    };
    return seeds;
}

void fuzzOne(const QByteArray& data)
{
    // A copy, because drain consumes its buffer and data is read again below.
    QByteArray whole = data;
    Cut wholeCut;
    drain(&whole, &wholeCut);

    QByteArray buffer;
    Cut piecesCut;
    // An FNV-1a hash of the input seeds the generator, so the same input is cut the same way on
    // each run and a failure can be repeated.
    quint32 state = 2166136261u;
    for (const char c : data)
        state = (state ^ quint8(c)) * 16777619u;
    for (qsizetype at = 0; at < data.size() && !piecesCut.isProtocolError;) {
        state = state * 1103515245u + 12345u;
        // Takes 1 to 64 bytes, and at least one so that the loop advances. If state >> 16 is 130,
        // 130 % 64 is 2 and the read is 3 bytes, or fewer if the data ends first. The low bits of
        // such a generator repeat quickly, so the high ones are used.
        const qsizetype cut = qMin<qsizetype>(data.size() - at, 1 + (state >> 16) % 64);
        buffer.append(data.constData() + at, cut);
        at += cut;
        drain(&buffer, &piecesCut);
    }
    // Bytes left in the two buffers are not compared, only the error state and the envelopes.
    fuzzCheck(piecesCut.isProtocolError == wholeCut.isProtocolError, "a protocol error depends on the cuts");
    fuzzCheck(piecesCut.frames == wholeCut.frames, "the envelopes depend on where the stream is cut");
    for (const QByteArray& frame : wholeCut.frames)
        decode(frame);

    Asn1ArgList list;
    // Independent of the framing above: the raw input is tried as a BER list even if it held no
    // envelope.
    if (Asn1ArgList::fromByteArray(data, &list)) {
        fuzzCheck(list.toByteArray() == data, "a split changed the bytes");
        walk(list, 0);
    }
}
