/*
 * Packs class, form and number into one or two identifier octets and unpacks them again.
 */
#include "Asn1Tag.h"

namespace {

// These five low bits, all set, announce that the number follows in the next octet.
constexpr quint8 HighTagNumberMark = 0x1F;

}  // namespace

QByteArray Asn1Tag::toByteArray() const
{
    const quint8 leading = static_cast<quint8>((static_cast<quint32>(m_class) << 6) | (static_cast<quint32>(m_form) << 5));
    QByteArray bytes;
    // Context-specific, constructed 31 gives 80 | 20 | 1F = BF, followed by 1F.
    if (m_number < HighTagNumberMark) {
        bytes.append(static_cast<char>(leading | m_number));
    } else if (m_number < 128) {
        bytes.append(static_cast<char>(leading | HighTagNumberMark));
        bytes.append(static_cast<char>(m_number));
    }
    return bytes;
}

Asn1Tag Asn1Tag::decode(const char* data, qint64 size, int* octets)
{
    if (size < 1)
        return Asn1Tag();
    const quint8 first = static_cast<quint8>(data[0]);
    quint32 number = first & HighTagNumberMark;
    int read = 1;
    if (number == HighTagNumberMark) {
        if (size < 2)
            return Asn1Tag();
        const quint8 second = static_cast<quint8>(data[1]);
        // A set top bit means that more number octets follow.
        if (second >= 128)
            return Asn1Tag();
        number = second;
        read = 2;
    }
    // Tested after both forms, so 00, A0 and 1F 00 all fail. 1F 05 is accepted as number 5 with
    // two octets read, though toByteArray() would write one.
    if (number == 0)
        return Asn1Tag();
    *octets = read;
    return Asn1Tag(static_cast<Class>(first >> 6), static_cast<Form>((first >> 5) & 1), number);
}

Asn1Tag Asn1Tag::fromByteArray(QByteArray* bytes)
{
    int octets = 0;
    const Asn1Tag tag = decode(bytes->constData(), bytes->size(), &octets);
    if (!tag.isNull())
        bytes->remove(0, octets);
    return tag;
}
