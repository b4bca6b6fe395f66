/*
 * Wraps encoded LDAP messages in length-prefixed envelopes and cuts such envelopes back out of a
 * receive buffer that the caller keeps between calls. Sending goes through fromMessage and then
 * toByteArray; receiving goes through fromByteArray, which removes at most one envelope per call.
 * A null frame means that more bytes are needed, unless the error flag is set, in which case the
 * buffer has been emptied.
 */
#include "LDAPFrame.h"

#include "Asn1Length.h"
#include "Asn1Tag.h"
#include "LDAPMessage.h"

#include <QDebug>

namespace ldap_impl {

const QByteArray LDAPEnvelopeSignature = Asn1Tag(Asn1Tag::Universal, Asn1Tag::Constructed, 16).toByteArray();

LDAPFrame LDAPFrame::fromMessage(const LDAPMessage* message)
{
    return LDAPFrame(message->toByteArray());
}

QByteArray LDAPFrame::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    return LDAPEnvelopeSignature + Asn1Length::fromValue(static_cast<quint32>(m_data.size())).toByteArray() + m_data;
}

LDAPFrame LDAPFrame::fromByteArray(QByteArray* buffer, bool* isProtocolError)
{
    if (isProtocolError != nullptr)
        *isProtocolError = false;
    if (buffer->isEmpty())
        return LDAPFrame();
    const qsizetype start = buffer->indexOf(LDAPEnvelopeSignature);
    if (start < 0) {
        if (buffer->size() > MaxBytesWithoutSignature)
            buffer->clear();
        return LDAPFrame();
    }
    buffer->remove(0, start);

    const qsizetype signatureSize = LDAPEnvelopeSignature.size();
    if (buffer->size() <= signatureSize)
        return LDAPFrame();
    const quint8 firstLengthOctet = static_cast<quint8>(buffer->at(signatureSize));
    // Below hex 80 the octet is the length itself; otherwise its low seven bits count the octets
    // that follow: 05 gives 0, 82 gives 2. The indefinite form 80 also gives 0, so the check below
    // has to test the octet as well.
    const int lengthOctetsCount = firstLengthOctet < 0x80 ? 0 : firstLengthOctet & 0x7F;
    const auto refuse = [&](const QString& reason) {
        qCritical().noquote() << "Unreadable LDAPMessage envelope: " + reason;
        buffer->clear();
        if (isProtocolError != nullptr)
            *isProtocolError = true;
        return LDAPFrame();
    };
    if (firstLengthOctet >= 0x80 && lengthOctetsCount != 1 && lengthOctetsCount != 2 && lengthOctetsCount != 4)
        return refuse(QStringLiteral("length octets ") + QString::fromLatin1(QByteArray(1, char(firstLengthOctet)).toHex()));
    if (buffer->size() < signatureSize + 1 + lengthOctetsCount)
        return LDAPFrame();
    const Asn1Length length = Asn1Length::decode(buffer->constData() + signatureSize, buffer->size() - signatureSize);
    // Tested before waiting for the contents, so an oversized length is refused at once instead of
    // letting the buffer grow towards it.
    if (length.value() > MaxEnvelopeContentsLength)
        return refuse(QStringLiteral("length ") + QString::number(length.value()));
    const qsizetype headerSize = signatureSize + length.size();
    // With 30 05 and three more bytes, 3 < 5 leaves the envelope in the buffer for a later call.
    if (buffer->size() - headerSize < qsizetype(length.value()))
        return LDAPFrame();
    const LDAPFrame frame(buffer->mid(headerSize, length.value()));
    buffer->remove(0, headerSize + length.value());
    return frame;
}

}  // namespace ldap_impl
