#pragma once

#include <QByteArray>
#include <QtGlobal>

// The length octets of a BER element, definite form only: the short form for 0 to 127, else 81,
// 82 or 84 and one, two or four big-endian octets (there is no three-octet form).
class Asn1Length
{
public:
    // The null length, the result of a failed decode.
    Asn1Length() = default;

    static Asn1Length fromValue(quint32 value);
    // Empty for the null length.
    QByteArray toByteArray() const;
    // Decodes the length at the front of the bytes; null on failure. Too few octets fail
    // silently; the indefinite form and octet counts other than 1, 2 and 4 are logged.
    static Asn1Length fromByteArray(const QByteArray& bytes);
    // The same, and on success removes the decoded octets from the front.
    static Asn1Length fromByteArray(QByteArray* bytes);
    static Asn1Length decode(const char* data, qint64 size);

    bool isNull() const { return m_isNull; }
    // The octets after the first one: 0 for the short form, else 1, 2 or 4.
    int lengthOctetsCount() const { return m_lengthOctetsCount; }
    // All length octets: the first one and those that follow it.
    int size() const { return 1 + m_lengthOctetsCount; }
    quint32 value() const { return m_value; }

private:
    Asn1Length(int lengthOctetsCount, quint32 value);

    bool m_isNull = true;
    qint32 m_lengthOctetsCount = 0;
    quint32 m_value = 0;
};
