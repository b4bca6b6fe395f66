// Peer bytes through the LDAP receive path and the BER reader.
//
// Input: one octet that picks how the rest is cut into reads, then the bytes a directory server
// might send. The bytes are fed to LDAPFrame::fromByteArray once whole and once in reads of
// varying size; both must cut the same envelopes (up to a protocol error, where the client ends
// the connection), and every envelope goes through LDAPMessage::createFromByteArray. The same
// bytes are also split by Asn1ArgList::fromByteArray, with every getter applied to every
// element and to the elements of nested lists.

#include "Asn1ArgList.h"
#include "LDAPFrame.h"
#include "LDAPMessage.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPResultMessage.h"
#include "LdapSearchResultEntry.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Nested lists take two octets a level; the walk stops here to bound the harness's own stack.
constexpr int MaxWalkDepth = 200;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Cut
{
    QList<QByteArray> frames;
    bool isProtocolError = false;
};

// Frames cut from the bytes arriving in reads of the given sizes (cycled); 0 reads all at once.
Cut cutFrames(const QByteArray& stream, quint8 pattern)
{
    Cut cut;
    QByteArray buffer;
    qsizetype position = 0;
    quint32 state = pattern;
    while (position < stream.size() && !cut.isProtocolError) {
        qsizetype read = stream.size();
        if (pattern != 0) {
            state = state * 1103515245u + 12345u;
            read = 1 + qsizetype((state >> 16) % 64u);
        }
        buffer.append(stream.mid(position, read));
        position += read;
        while (true) {
            bool isProtocolError = false;
            const ldap_impl::LDAPFrame frame = ldap_impl::LDAPFrame::fromByteArray(&buffer, &isProtocolError);
            if (isProtocolError) {
                check(frame.isNull() && buffer.isEmpty());
                cut.isProtocolError = true;
                break;
            }
            if (frame.isNull())
                break;
            check(frame.data().size() <= qsizetype(ldap_impl::LDAPFrame::MaxEnvelopeContentsLength));
            cut.frames.append(frame.data());
        }
    }
    return cut;
}

void readMessage(const QByteArray& envelopeContents)
{
    const std::unique_ptr<ldap_impl::LDAPMessage> message(
        ldap_impl::LDAPMessage::createFromByteArray(envelopeContents));
    if (!message)
        return;
    check(message->type() >= ldap_impl::LDAPMessage::Undefined && message->type() <= ldap_impl::LDAPMessage::CompareResponse);
    check(message->isNull() == (message->type() == ldap_impl::LDAPMessage::Undefined));
    if (const auto* entry = dynamic_cast<const ldap_impl::LDAPMessageSearchResultEntry*>(message.get())) {
        for (const LdapAttribute& attribute : entry->entry().attributes()) {
            check(!attribute.isNull());
            check(attribute.values().toStringList().size() == attribute.values().size());
        }
    }
    (void)message->toByteArray();
}

void walk(const Asn1ArgList& list, int depth)
{
    QByteArray whole;
    for (qint64 i = -1; i <= list.count(); ++i) {
        int number = 0;
        (void)list.getInteger(i, &number);
        (void)list.getEnumerated(i, &number);
        QString text;
        (void)list.getOctetString(i, &text);
        QByteArray bytes;
        (void)list.getOctetString(i, &bytes);
        QByteArray contents;
        (void)list.getByteArray(i, false, &contents);
        QByteArray element;
        const bool inRange = i >= 0 && i < list.count();
        check(list.getByteArray(i, true, &element) == inRange);
        whole += element;
        if (depth >= MaxWalkDepth)
            continue;
        Asn1ArgList nested;
        if (list.getSequence(i, &nested))
            walk(nested, depth + 1);
        if (list.getSet(i, &nested))
            walk(nested, depth + 1);
    }
    check(whole == list.toByteArray());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const quint8 pattern = data[0];
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const Cut whole = cutFrames(stream, 0);
    const Cut pieces = cutFrames(stream, pattern | 1);
    check(whole.isProtocolError == pieces.isProtocolError);
    check(whole.frames == pieces.frames);
    for (const QByteArray& frame : whole.frames)
        readMessage(frame);

    Asn1ArgList list;
    if (Asn1ArgList::fromByteArray(stream, &list)) {
        check(list.toByteArray() == stream);
        walk(list, 0);
    }
    return 0;
}
