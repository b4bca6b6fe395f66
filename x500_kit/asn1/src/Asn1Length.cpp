/*
 * Converts between a length value and its BER octets. The count of following octets is kept beside
 * the value, so a decoded length encodes back to the same octets even when a shorter form exists,
 * as with 81 05.
 */
#include "Asn1Length.h"

#include <QDebug>

Asn1Length::Asn1Length(int lengthOctetsCount, quint32 value)
    : m_isNull(false)
    , m_lengthOctetsCount(lengthOctetsCount)
    , m_value(value)
{
}

Asn1Length Asn1Length::fromValue(quint32 value)
{
    if (value < 0x80)
        return Asn1Length(0, value);
    if (value < 0x100)
        return Asn1Length(1, value);
    // Values from 65536 up skip to four octets, as decode() takes no three-octet form.
    if (value < 0x10000)
        return Asn1Length(2, value);
    return Asn1Length(4, value);
}

QByteArray Asn1Length::toByteArray() const
{
    QByteArray bytes;
    if (m_isNull)
        return bytes;
    if (m_lengthOctetsCount == 0) {
        bytes.append(static_cast<char>(m_value));
        return bytes;
    }
    bytes.append(static_cast<char>(0x80 | m_lengthOctetsCount));
    // Most significant octet first: 300 gives 82, then 01 from shift 8 and 2C from shift 0.
    for (int shift = (m_lengthOctetsCount - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((m_value >> shift) & 0xFF));
    return bytes;
}

Asn1Length Asn1Length::decode(const char* data, qint64 size)
{
    if (size < 1)
        return Asn1Length();
    const quint8 first = static_cast<quint8>(data[0]);
    if (first < 0x80)
        return Asn1Length(0, first);
    const int count = first & 0x7F;
    // Checked before the count itself, so 83 01 fails as too short and logs nothing, while a lone
    // 80 has count 0, passes and is logged below.
    if (size - 1 < count)
        return Asn1Length();
    if (count != 1 && count != 2 && count != 4) {
        qCritical().noquote() << "Unsupported Length octets number: " + QString::number(count);
        return Asn1Length();
    }
    quint32 value = 0;
    for (int i = 1; i <= count; ++i)
        value = (value << 8) | static_cast<quint8>(data[i]);
    return Asn1Length(count, value);
}

Asn1Length Asn1Length::fromByteArray(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

Asn1Length Asn1Length::fromByteArray(QByteArray* bytes)
{
    const Asn1Length length = decode(bytes->constData(), bytes->size());
    if (!length.isNull())
        bytes->remove(0, length.size());
    return length;
}
