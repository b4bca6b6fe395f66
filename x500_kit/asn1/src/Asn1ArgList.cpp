/*
 * Builds and reads back runs of BER elements held in one byte array. Every append method ends in
 * append(), which notes where the new element starts and then writes identifier, length and
 * contents. The typed getters go through contents(), which decodes the header at the stored offset
 * again and compares the tag before the bytes are interpreted. fromByteArray() fills the same two
 * members from encoded bytes, and getList() calls it to open one nested level at a time.
 */
#include "Asn1ArgList.h"

#include "Asn1Length.h"

#include <QtEndian>

namespace {

// The identifier and length at a position of the bytes, with the number of their octets.
struct Header
{
    Asn1Tag tag;
    Asn1Length length;
    qint64 size = 0;
};

// Decodes the identifier first, because the length starts after however many octets that took. The
// position must lie within the bytes. For 04 03 61 62 63 the size becomes 2 and the length 3; *out
// is written only when both parts decode.
bool readHeader(const QByteArray& bytes, qint64 position, Header* out)
{
    const char* data = bytes.constData() + position;
    const qint64 left = bytes.size() - position;
    int tagOctets = 0;
    const Asn1Tag tag = Asn1Tag::decode(data, left, &tagOctets);
    if (tag.isNull())
        return false;
    const Asn1Length length = Asn1Length::decode(data + tagOctets, left - tagOctets);
    if (length.isNull())
        return false;
    out->tag = tag;
    out->length = length;
    out->size = tagOctets + length.size();
    return true;
}

// 200 is 00 00 00 C8: two zero octets go, but the third stays because C8 alone would read back as
// -56, which leaves 00 C8. -129 is FF FF FF 7F and shrinks to FF 7F. One octet remains in any
// case, so 0 gives 00.
QByteArray integerContents(int value)
{
    const quint32 bits = static_cast<quint32>(value);
    int octets = 4;
    // Drop a leading octet while the next one's top bit still carries the sign.
    while (octets > 1) {
        const quint32 leading = (bits >> ((octets - 1) * 8)) & 0xFF;
        const quint32 nextTopBit = (bits >> ((octets - 1) * 8 - 1)) & 1;
        if ((leading == 0x00 && nextTopBit == 0) || (leading == 0xFF && nextTopBit == 1))
            --octets;
        else
            break;
    }
    QByteArray bytes;
    for (int i = octets - 1; i >= 0; --i)
        bytes.append(static_cast<char>((bits >> (i * 8)) & 0xFF));
    return bytes;
}

// The largest contents length fromByteArray() accepts; Asn1Length by itself decodes up to 2^32 -
// 1.
constexpr quint32 MaxElementLength = 0x7FFFFFFF;

}  // namespace

void Asn1ArgList::append(const Asn1Tag& tag, const QByteArray& contents)
{
    // Taken before any byte is written, so that it points at the identifier.
    m_offsets.append(m_data.size());
    m_data.append(tag.toByteArray());
    m_data.append(Asn1Length::fromValue(static_cast<quint32>(contents.size())).toByteArray());
    m_data.append(contents);
}

void Asn1ArgList::appendNumber(const Asn1Tag& tag, int value)
{
    append(tag, integerContents(value));
}

void Asn1ArgList::appendNull()
{
    append(Asn1Tag::NullTag, QByteArray());
}

void Asn1ArgList::appendBool(bool value)
{
    append(Asn1Tag::BooleanTag, QByteArray(1, value ? '\xFF' : '\x00'));
}

void Asn1ArgList::appendInteger(int value)
{
    appendNumber(Asn1Tag::IntegerTag, value);
}

void Asn1ArgList::appendEnumerated(int value)
{
    appendNumber(Asn1Tag::EnumeratedTag, value);
}

void Asn1ArgList::appendOctetString(const QString& value)
{
    append(Asn1Tag::OctetStringTag, value.toUtf8());
}

void Asn1ArgList::appendOctetString(const QByteArray& value)
{
    append(Asn1Tag::OctetStringTag, value);
}

void Asn1ArgList::appendSequence(const Asn1ArgList& list)
{
    append(Asn1Tag::SequenceTag, list.m_data);
}

void Asn1ArgList::appendSet(const Asn1ArgList& list)
{
    append(Asn1Tag::SetTag, list.m_data);
}

void Asn1ArgList::appendSimpleChoice(int number, const QString& text)
{
    // The number must be 0 to 127, since Asn1Tag gives no identifier octets above that. Number 7
    // becomes the identifier 87.
    append(Asn1Tag(Asn1Tag::ContextSpecific, Asn1Tag::Primitive, static_cast<quint32>(number)), text.toUtf8());
}

void Asn1ArgList::appendSequenceChoice(int number, const Asn1ArgList& list)
{
    append(Asn1Tag(Asn1Tag::ContextSpecific, Asn1Tag::Constructed, static_cast<quint32>(number)), list.m_data);
}

// Elements lie back to back, so one ends where the next begins and the last ends with m_data.
// Callers check the index first.
qint64 Asn1ArgList::elementEnd(qint64 index) const
{
    return index + 1 < m_offsets.size() ? m_offsets.at(index + 1) : m_data.size();
}

bool Asn1ArgList::contents(qint64 index, const Asn1Tag& expected, qint64* start, qint64* size) const
{
    if (index < 0 || index >= count())
        return false;
    Header header;
    const qint64 offset = m_offsets.at(index);
    if (!readHeader(m_data, offset, &header) || header.tag != expected)
        return false;
    const qint64 contentsStart = offset + header.size;
    // Keeps the returned range inside m_data, so the getters can read it without a check of their
    // own. Empty contents pass with size 0.
    if (m_data.size() - contentsStart < qint64(header.length.value()))
        return false;
    *start = contentsStart;
    *size = header.length.value();
    return true;
}

bool Asn1ArgList::getNumber(qint64 index, const Asn1Tag& tag, int* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    if (!contents(index, tag, &start, &size))
        return false;
    // Big-endian two's complement; more than four octets do not fit an int.
    if (size < 1 || size > 4)
        return false;
    const uchar* data = reinterpret_cast<const uchar*>(m_data.constData() + start);
    // Starting from the sign extends short values: FF 7F goes from -1 to FFFFFFFF and then
    // FFFFFF7F, which is -129. The shift is done unsigned to keep the sign bit out of it.
    qint32 value = (data[0] & 0x80) ? -1 : 0;
    for (qint64 i = 0; i < size; ++i)
        value = static_cast<qint32>((static_cast<quint32>(value) << 8) | data[i]);
    *out = value;
    return true;
}

bool Asn1ArgList::getInteger(qint64 index, int* out) const
{
    return getNumber(index, Asn1Tag::IntegerTag, out);
}

bool Asn1ArgList::getEnumerated(qint64 index, int* out) const
{
    return getNumber(index, Asn1Tag::EnumeratedTag, out);
}

bool Asn1ArgList::getOctetString(qint64 index, QString* out) const
{
    QByteArray bytes;
    if (!getOctetString(index, &bytes))
        return false;
    *out = QString::fromUtf8(bytes);
    // Malformed UTF-8 does not fail here; fromUtf8 puts replacement characters in its place.
    return true;
}

bool Asn1ArgList::getOctetString(qint64 index, QByteArray* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    if (!contents(index, Asn1Tag::OctetStringTag, &start, &size))
        return false;
    *out = m_data.mid(start, size);
    return true;
}

bool Asn1ArgList::getList(qint64 index, const Asn1Tag& tag, Asn1ArgList* out) const
{
    qint64 start = 0;
    qint64 size = 0;
    if (!contents(index, tag, &start, &size))
        return false;
    // Contents that do not split into whole elements fail here, although the outer list was
    // accepted.
    return fromByteArray(m_data.mid(start, size), out);
}

bool Asn1ArgList::getSequence(qint64 index, Asn1ArgList* out) const
{
    return getList(index, Asn1Tag::SequenceTag, out);
}

bool Asn1ArgList::getSet(qint64 index, Asn1ArgList* out) const
{
    return getList(index, Asn1Tag::SetTag, out);
}

bool Asn1ArgList::getByteArray(qint64 index, bool withHeader, QByteArray* out) const
{
    if (index < 0 || index >= count())
        return false;
    const qint64 offset = m_offsets.at(index);
    const qint64 end = elementEnd(index);
    if (withHeader) {
        *out = m_data.mid(offset, end - offset);
        return true;
    }
    Header header;
    if (!readHeader(m_data, offset, &header))
        return false;
    *out = m_data.mid(offset + header.size, end - offset - header.size);
    return true;
}

bool Asn1ArgList::fromByteArray(const QByteArray& bytes, Asn1ArgList* out)
{
    QList<qint64> offsets;
    qint64 position = 0;
    // 02 01 05 04 00 gives the offsets 0 and 3: the first element ends at 0 + 2 + 1, the second at
    // 3 + 2 + 0. A header takes at least two octets, so the position rises in each round.
    while (position < bytes.size()) {
        Header header;
        if (!readHeader(bytes, position, &header) || header.length.value() > MaxElementLength)
            return false;
        // Summed in 64 bits, so a large length cannot wrap round and pass the size check.
        const qint64 end = position + header.size + header.length.value();
        if (end > bytes.size())
            return false;
        offsets.append(position);
        position = end;
    }
    // Stored only after the whole input has been split, which keeps *out unchanged on failure.
    out->m_offsets = offsets;
    out->m_data = bytes;
    return true;
}
